/*
 * Lays out the three password fields, the strength meter, the error section and the button, and
 * ties them to a ChangePasswordModel that the view owns. Typing goes into the model's setters and
 * a click into its submit; the model answers with changed, on which refresh writes its state back
 * to the widgets. The view decides nothing itself, so whatever a control shows has to come from
 * the model through refresh.
 */
#include "App/screens/settings/ChangePasswordView.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassForm.h"
#include "App/design/GlassSection.h"
#include "App/design/StrengthMeter.h"
#include "App/screens/settings/ChangePasswordModel.h"
#include "App/screens/settings/ErrorSection.h"
#include "App/screens/settings/PaneFields.h"

#include <QVBoxLayout>

namespace quiventra {

ChangePasswordView::ChangePasswordView(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(new ChangePasswordModel(model, this)),
      m_current(
          PaneFields::secure(QStringLiteral("Current master password"), QStringLiteral("changepw.current"))),
      m_new(PaneFields::secure(QStringLiteral("New master password"), QStringLiteral("changepw.new"))),
      m_strength(new StrengthMeter(0, QString(), std::nullopt)),
      m_confirm(PaneFields::secure(QStringLiteral("Confirm new master password"),
                                   QStringLiteral("changepw.confirm"))),
      m_error(new ErrorSection(QStringLiteral("changepw.error"))),
      m_submit(GlassButton::formButton(QStringLiteral("Change Master Password"), false)) {
    setWindowTitle(QStringLiteral("Master Password"));
    auto* form = new GlassForm(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    auto* current = new GlassSection(QStringLiteral("Current"));
    current->addRow(m_current);
    form->addSection(current);

    auto* fresh = new GlassSection(QStringLiteral("New"));
    // The meter shares the new password's row, so it comes and goes without a hairline of its own.
    auto* newRow = new QWidget;
    auto* newColumn = new QVBoxLayout(newRow);
    newColumn->setContentsMargins(0, 0, 0, 0);
    newColumn->setSpacing(8);
    newColumn->addWidget(m_new);
    // A hidden widget takes neither height nor spacing in a box layout, so without a rating the
    // row is just the field.
    newColumn->addWidget(m_strength);
    m_strength->setObjectName(QStringLiteral("changepw.strength"));
    fresh->addRow(newRow);
    fresh->addRow(m_confirm);
    fresh->setFooterText(
        QStringLiteral("Changing it re-encrypts your vault key and signs out your other devices. "
                       "It cannot be recovered if you forget it."));
    form->addSection(fresh);
    form->addSection(m_error);

    auto* submit = new GlassSection(QString());
    m_submit->setObjectName(QStringLiteral("changepw.submit"));
    submit->addRow(m_submit);
    form->addSection(submit);

    // textEdited reports only the user's typing, not text set by the program, so what refresh
    // writes into a field does not come back as a new edit.
    connect(m_current, &QLineEdit::textEdited, m_model, &ChangePasswordModel::setCurrent);
    connect(m_new, &QLineEdit::textEdited, m_model, &ChangePasswordModel::setNewPassword);
    connect(m_confirm, &QLineEdit::textEdited, m_model, &ChangePasswordModel::setConfirmation);
    connect(m_submit, &QPushButton::clicked, m_model, &ChangePasswordModel::submit);
    connect(m_model, &ChangePasswordModel::changed, this, &ChangePasswordView::refresh);
    // No changed signal has arrived yet, so this first call brings the empty model's state to the
    // widgets: meter hidden, button off.
    refresh();
}

void ChangePasswordView::refresh() {
    // The fields are written too, because the model can empty them by itself, after a successful
    // change or when the vault leaves the unlocked state.
    PaneFields::show(m_current, m_model->current());
    PaneFields::show(m_new, m_model->newPassword());
    PaneFields::show(m_confirm, m_model->confirmation());
    const std::optional<PasswordStrength> strength = m_model->strength();
    m_strength->setVisible(strength.has_value());
    if (strength)
        m_strength->setStrength(strength->score, strength->label, std::nullopt);
    m_error->setError(m_model->errorText());
    m_submit->setBusy(m_model->busy());
    m_submit->setEnabled(m_model->canSubmit());
}

} // namespace quiventra
