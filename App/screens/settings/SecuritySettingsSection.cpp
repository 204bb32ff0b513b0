/*
 * Shows the auto-lock choice and the biometric unlock switch, or a plain row in the switch's place
 * when biometrics cannot be used. User input goes to the app model, and refresh() then reads the
 * settings and the vault back into the widgets, so they show what is in force rather than what was
 * clicked. Signals from the vault and the settings lead to the same refresh(). Showing the section
 * or a change of window activation makes the vault check the biometric state again.
 */
#include "App/screens/settings/SecuritySettingsSection.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassFormRow.h"
#include "App/design/GlassPicker.h"
#include "App/design/GlassText.h"
#include "App/design/GlassToggle.h"
#include "App/model/AppModel.h"
#include "App/screens/settings/BiometricUnlockRow.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace quiventra {

namespace {

QList<GlassPicker::Option> autoLockOptions() {
    QList<GlassPicker::Option> options;
    // The raw value is the option's key: setSelection() finds the option by it, and the selection
    // handler turns it back into a policy.
    for (const AutoLockPolicy& policy : AutoLockPolicy::allCases())
        options.append({policy.rawValue(), policy.displayName()});
    return options;
}

} // namespace

SecuritySettingsSection::SecuritySettingsSection(AppModel& app, QWidget* parent)
    : GlassSection(QStringLiteral("Security"), parent), m_app(app),
      m_autoLock(new GlassPicker(QStringLiteral("Auto-Lock"))), m_biometrics(new GlassToggle(QString())) {
    m_autoLock->setObjectName(QStringLiteral("settings.autoLock"));
    m_autoLock->setOptions(autoLockOptions());
    addRow(m_autoLock);

    using Kind = BiometricUnlockRow::Kind;
    // A row for each of the three kinds is built once here; refresh() only switches which one is
    // visible.
    const BiometricUnlockRow available = BiometricUnlockRow::of(Kind::toggle);
    const BiometricUnlockRow notSetUp = BiometricUnlockRow::of(Kind::notSetUp);
    const BiometricUnlockRow notAvailable = BiometricUnlockRow::of(Kind::notAvailable);
    m_biometrics->setObjectName(QStringLiteral("settings.biometrics"));
    m_biometrics->setAccessibleName(available.label);
    m_switchRow = new GlassFormRow(available.label, m_biometrics, available.systemImage);
    m_notSetUpRow = GlassFormRow::value(notSetUp.label, notSetUp.value, false, notSetUp.systemImage);
    m_notAvailableRow =
        GlassFormRow::value(notAvailable.label, notAvailable.value, false, notAvailable.systemImage);
    for (GlassFormRow* row : {m_switchRow, m_notSetUpRow, m_notAvailableRow})
        addRow(row);

    // The footer stacks the last error, the reason biometrics are unavailable and the explanation.
    // refresh() shows the first two only when they apply, while the explanation stays.
    auto* footer = new QWidget;
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    footerColumn->setSpacing(6);
    m_errorText = new GlassText(QString(), GlassFonts::sans(TextStyle::footnote), GlassToken::dangerText);
    m_errorText->setObjectName(QStringLiteral("settings.biometricError"));
    footerColumn->addWidget(m_errorText);
    m_unavailableText = new GlassText(BiometricUnlockRow::unavailableReason(),
                                      GlassFonts::sans(TextStyle::footnote), GlassToken::t3);
    m_unavailableText->setObjectName(QStringLiteral("settings.biometricUnavailable"));
    footerColumn->addWidget(m_unavailableText);
    footerColumn->addWidget(new GlassText(BiometricUnlockRow::explanation(),
                                          GlassFonts::sans(TextStyle::footnote), GlassToken::t3));
    setFooter(footer);

    connect(m_autoLock, &GlassPicker::selected, this, [this](const QVariant& value) {
        // A value that matches no policy gives an empty optional and changes nothing.
        if (const std::optional<AutoLockPolicy> policy = AutoLockPolicy::fromRawValue(value.toString()))
            m_app.setAutoLock(*policy);
    });
    // Uses clicked, which QAbstractButton does not emit on setChecked(). With toggled, the
    // setChecked() in refresh() would switch the setting again.
    connect(m_biometrics, &QAbstractButton::clicked, this, &SecuritySettingsSection::switchBiometrics);
    VaultClient& vault = app.vault();
    // The braced list needs one common type, so a signal with other parameters has to be connected
    // on its own.
    for (auto changed : {&VaultClient::stateChanged, &VaultClient::isBiometricUnlockEnabledChanged,
                         &VaultClient::biometricAvailabilityChanged})
        connect(&vault, changed, this, &SecuritySettingsSection::refresh);
    connect(&app.settings(), &AppSettings::autoLockChanged, this, &SecuritySettingsSection::refresh);
    refresh();
}

// The click has already flipped the switch, so refresh() is needed to put it back if the vault's
// setting did not follow. A call that returns no error clears the earlier one.
void SecuritySettingsSection::switchBiometrics(bool on) {
    m_biometricError = m_app.setBiometricUnlock(on);
    refresh();
}

void SecuritySettingsSection::refresh() {
    const VaultClient& vault = m_app.vault();
    m_autoLock->setSelection(m_app.settings().autoLock().rawValue());
    const BiometricUnlockRow::Kind kind = BiometricUnlockRow::kindFor(vault.biometricAvailability());
    setRowVisible(m_switchRow, kind == BiometricUnlockRow::Kind::toggle);
    setRowVisible(m_notSetUpRow, kind == BiometricUnlockRow::Kind::notSetUp);
    setRowVisible(m_notAvailableRow, kind == BiometricUnlockRow::Kind::notAvailable);
    m_unavailableText->setVisible(kind == BiometricUnlockRow::Kind::notAvailable);
    m_biometrics->setChecked(vault.isBiometricUnlockEnabled());
    // The switch can be read in every state but changed only while the vault is unlocked.
    m_biometrics->setEnabled(vault.state() == VaultClient::State::unlocked);
    // The error outlives refreshes caused by other changes and goes only with the next use of the
    // switch.
    m_errorText->setText(m_biometricError.value_or(QString()));
    m_errorText->setVisible(m_biometricError.has_value());
}

void SecuritySettingsSection::refreshBiometricState() {
    // Redraws nothing itself; a change comes back through the vault's signals connected in the
    // constructor.
    m_app.vault().refreshBiometricState();
}

void SecuritySettingsSection::showEvent(QShowEvent* event) {
    GlassSection::showEvent(event);
    // Skips shows that come from the window system, such as restoring a minimised window.
    if (!event->spontaneous())
        refreshBiometricState();
}

// The window's activation changes stand for the scene phase: the user may have enrolled meanwhile.
void SecuritySettingsSection::changeEvent(QEvent* event) {
    GlassSection::changeEvent(event);
    // Qt sends this both when the window becomes active and when it stops being so, and the check
    // runs each time.
    if (event->type() == QEvent::ActivationChange)
        refreshBiometricState();
}

} // namespace quiventra
