/*
 * Lays out the two-factor pane as four pages in one form and keeps them in step with
 * TwoFactorModel. Edits and clicks go to the model, its changed() signal leads to refresh(), and
 * refresh() sets visibility, field texts and button states from the model alone. The fixed
 * sections are built once in the constructor, while those holding the setup key and the recovery
 * codes are replaced when their content changes. Leaving while codes are unconfirmed goes through
 * a question, with the host's two callbacks parked in m_leave and m_stay until it is answered.
 */
#include "App/screens/settings/TwoFactorView.h"

#include "App/design/FieldRow.h"
#include "App/design/Format.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassForm.h"
#include "App/design/GlassSection.h"
#include "App/design/GlassSymbolLabel.h"
#include "App/design/GlassText.h"
#include "App/design/QRCodeView.h"
#include "App/model/AppModel.h"
#include "App/model/ItemActions.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/settings/ErrorSection.h"
#include "App/screens/settings/PaneFields.h"
#include "App/screens/settings/TwoFactorModel.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace quiventra {

namespace {

// The page must already have a QVBoxLayout, since the cast is not checked. The section is appended
// and becomes the page's child.
void addToPage(QWidget* page, QWidget* section) {
    static_cast<QVBoxLayout*>(page->layout())->addWidget(section);
}

// Inserts just before the item that is last in the form, which therefore stays last. With one item
// there, the first widget goes to index 0 and the next to index 1, so widgets keep the order in
// which they were added.
void addToForm(GlassForm* form, QWidget* widget) {
    form->contentLayout()->insertWidget(form->contentLayout()->count() - 1, widget);
}

} // namespace

TwoFactorView::TwoFactorView(AppModel& model, QWidget* parent)
    : QWidget(parent), m_app(model), m_model(new TwoFactorModel(model, this)), m_form(new GlassForm(true)),
      m_notice(new GlassSection(QString())), m_offPage(PaneFields::page()), m_setupPage(PaneFields::page()),
      m_codesPage(PaneFields::page()), m_onPage(PaneFields::page()),
      m_error(new ErrorSection(QStringLiteral("twofactor.error"))), m_leaveQuestion(model.vault()) {
    setWindowTitle(QStringLiteral("Two-Factor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);

    auto* notice = new GlassSymbolLabel(TwoFactorModel::lostCodesNotice(),
                                        QStringLiteral("exclamationmark.triangle.fill"), GlassToken::warning);
    notice->setObjectName(QStringLiteral("twofactor.codesNotSaved"));
    m_notice->addRow(notice);
    // The build methods must all run before refresh(), which uses the buttons and fields they
    // create. The codes page has no build method: it stays empty until rebuildCodes() fills it.
    buildOff();
    buildSetup();
    buildOn();
    for (QWidget* part : {static_cast<QWidget*>(m_notice), m_offPage, m_setupPage, m_codesPage, m_onPage,
                          static_cast<QWidget*>(m_error)})
        addToForm(m_form, part);

    connect(m_model, &TwoFactorModel::changed, this, &TwoFactorView::refresh);
    refresh();
}

void TwoFactorView::buildOff() {
    auto* section = new GlassSection(QString());
    section->addRow(new GlassSymbolLabel(QStringLiteral("Two-factor sign-in is off"),
                                         QStringLiteral("lock.open"), GlassToken::t1));
    m_begin = GlassButton::formButton(QStringLiteral("Set Up Two-Factor\u2026"), false);
    m_begin->setObjectName(QStringLiteral("twofactor.begin"));
    connect(m_begin, &QPushButton::clicked, m_model, &TwoFactorModel::begin);
    section->addRow(m_begin);
    section->setFooterText(QStringLiteral("With two-factor on, signing in on a new device needs your master "
                                          "password and a 6-digit code from an authenticator app."));
    addToPage(m_offPage, section);
}

void TwoFactorView::buildSetup() {
    auto* enrol = new GlassSection(QStringLiteral("2. Enter the code it shows and your master password"));
    m_enableCode = PaneFields::code(QStringLiteral("6-digit code"), QStringLiteral("twofactor.code"));
    m_enablePassword =
        PaneFields::secure(QStringLiteral("Master password"), QStringLiteral("twofactor.password"));
    m_enable = GlassButton::formButton(QStringLiteral("Turn On Two-Factor"), false);
    m_enable->setObjectName(QStringLiteral("twofactor.enable"));
    // textEdited is emitted for the user's edits but not for setText(), so text set by the program
    // does not come back to the model as typing.
    connect(m_enableCode, &QLineEdit::textEdited, m_model, &TwoFactorModel::setCode);
    connect(m_enablePassword, &QLineEdit::textEdited, m_model, &TwoFactorModel::setPassword);
    connect(m_enable, &QPushButton::clicked, m_model, &TwoFactorModel::enable);
    enrol->addRow(m_enableCode);
    enrol->addRow(m_enablePassword);
    enrol->addRow(m_enable);
    enrol->setFooterText(QStringLiteral("Turning two-factor on signs out your other devices."));
    addToPage(m_setupPage, enrol);
}

// Runs on every refresh, thus also on each keystroke, and returns early while the secret is the
// one already shown, so the QR code and key row are not remade. With no setup, the old section and
// the copy in m_shownSecret both go.
void TwoFactorView::rebuildSetupKey() {
    const QString secret = m_model->setup() ? m_model->setup()->secret : QString();
    if (m_setupKey && secret == m_shownSecret)
        return;
    delete m_setupKey;
    m_setupKey = nullptr;
    m_shownSecret = secret;
    if (!m_model->setup())
        return;
    auto* section = new GlassSection(QStringLiteral("1. Add Quiventra to your authenticator"));
    auto* scan = new QWidget;
    auto* column = new QVBoxLayout(scan);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(14);
    column->addWidget(new QRCodeView(m_model->setup()->otpauthUri, 180), 0, Qt::AlignHCenter);
    auto* caption =
        new GlassText(QStringLiteral("Scan this with your authenticator app, or enter the key by hand."),
                      GlassFonts::sans(TextStyle::subheadline), GlassToken::t3);
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    section->addRow(scan);
    FieldRow::Options options;
    options.monospaced = true;
    options.sensitive = true;
    // Grouping is for display only: a key of ABCDEFGH is shown in groups of four, while the row's
    // value remains the ungrouped secret.
    options.display = Format::grouped(secret, 4);
    auto* key = new FieldRow(QStringLiteral("Setup key"), secret, options);
    key->setObjectName(QStringLiteral("twofactor.setupKey"));
    connect(key, &FieldRow::copyRequested, this,
            [this](const QString& value, const QString& label, bool sensitive) {
                m_app.itemActions().copy(value, label, sensitive);
            });
    section->addRow(key);
    m_setupKey = section;
    // Step 1 goes to index 0, above the step 2 section that buildSetup() has already put on this
    // page.
    static_cast<QVBoxLayout*>(m_setupPage->layout())->insertWidget(0, section);
    section->show(); // now, not when the layout gets round to it
}

void TwoFactorView::rebuildCodes() {
    const QStringList codes = m_model->recoveryCodes().value_or(QStringList());
    // The test of m_codes matters when nothing is built yet: an empty list would equal the empty
    // m_shownCodes, and the section would be skipped.
    if (m_codes && codes == m_shownCodes)
        return;
    delete m_codes;
    m_codes = nullptr;
    m_shownCodes = codes;
    // Tests whether there is a set, not whether it has entries. Even an empty set gets its
    // section, and with it the "I Saved Them" button that lets the user move on.
    if (!m_model->recoveryCodes())
        return;
    auto* section = new GlassSection(QStringLiteral("Recovery Codes"));
    for (const QString& code : codes)
        section->addRow(new GlassText(code, GlassFonts::mono(TextStyle::body), GlassToken::t1));
    auto* copy = GlassButton::formButton(QStringLiteral("Copy All Codes"), false);
    copy->setSystemImage(QStringLiteral("doc.on.doc"));
    connect(copy, &QPushButton::clicked, m_model, &TwoFactorModel::copyAllCodes);
    section->addRow(copy);
    auto* done = GlassButton::formButton(QStringLiteral("I Saved Them"), false);
    done->setObjectName(QStringLiteral("twofactor.done"));
    connect(done, &QPushButton::clicked, m_model, &TwoFactorModel::confirmSaved);
    section->addRow(done);
    section->setFooterText(
        QStringLiteral("Two-factor is on. Each code works once if you lose your authenticator. "
                       "They are shown only this one time \u2014 store them somewhere safe."));
    m_codes = section;
    addToPage(m_codesPage, section);
    section->show();
}

void TwoFactorView::buildOn() {
    auto* status = new GlassSection(QString());
    status->addRow(new GlassSymbolLabel(QStringLiteral("Two-factor sign-in is on"),
                                        QStringLiteral("lock.shield.fill"), GlassToken::success));
    addToPage(m_onPage, status);

    auto* turnOff = new GlassSection(QStringLiteral("Turn Off"));
    m_disablePassword = PaneFields::secure(QStringLiteral("Master password"));
    m_disableCode = PaneFields::code(QStringLiteral("Current 6-digit code"));
    m_disable = GlassButton::formButton(QStringLiteral("Turn Off Two-Factor"), true);
    // These fields feed the same code and password in the model as those of the setup page. Only
    // one of the two pages is visible at a time, and refresh() writes the shared values to both.
    connect(m_disablePassword, &QLineEdit::textEdited, m_model, &TwoFactorModel::setPassword);
    connect(m_disableCode, &QLineEdit::textEdited, m_model, &TwoFactorModel::setCode);
    connect(m_disable, &QPushButton::clicked, m_model, &TwoFactorModel::disable);
    turnOff->addRow(m_disablePassword);
    turnOff->addRow(m_disableCode);
    turnOff->addRow(m_disable);
    turnOff->setFooterText(QStringLiteral("Turning it off needs your master password and a current code."));
    addToPage(m_onPage, turnOff);
}

void TwoFactorView::refresh() {
    // The reminder is used up once presented, so a pane not yet on screen leaves it for
    // showEvent(). This comes before the rest because it can turn the notice on. Its changed()
    // signal runs refresh() a second time inside this one, and that inner call finds the notice
    // set and goes no deeper.
    if (isVisible())
        m_model->presentReminder();
    // Both sections are brought up to date before the pages are shown or hidden, so a page never
    // appears with old content.
    rebuildSetupKey();
    rebuildCodes();
    const TwoFactorModel::Screen screen = m_model->screen();
    m_notice->setVisible(m_model->showsLostCodesNotice());
    m_offPage->setVisible(screen == TwoFactorModel::Screen::off);
    m_setupPage->setVisible(screen == TwoFactorModel::Screen::setup);
    m_codesPage->setVisible(screen == TwoFactorModel::Screen::recoveryCodes);
    m_onPage->setVisible(screen == TwoFactorModel::Screen::on);
    m_error->setError(m_model->errorText());

    for (GlassField* field : {m_enableCode, m_disableCode})
        PaneFields::show(field, m_model->code());
    for (GlassField* field : {m_enablePassword, m_disablePassword})
        PaneFields::show(field, m_model->password());
    m_begin->setEnabled(m_model->canBegin());
    m_enable->setEnabled(m_model->canEnable());
    m_disable->setEnabled(m_model->canDisable());
}

bool TwoFactorView::canLeave() const {
    return !m_model->recoveryCodes().has_value();
}

void TwoFactorView::confirmLeave(std::function<void()> leave, std::function<void()> stay) {
    if (canLeave()) {
        leave();
        return;
    }
    m_leave = std::move(leave);
    // The newer request is in place before the older one's stay runs. If A is waiting when B asks,
    // m_leave and m_stay become B's, A's stay runs, and the open question then answers for B
    // alone.
    if (std::function<void()> replaced = std::exchange(m_stay, std::move(stay)))
        replaced();
    if (m_leaveQuestion.get())
        return;
    // A lock closes it: the codes are dropped then, and nothing is left to ask about.
    m_leaveQuestion.present(
        AlertDialog::makeConfirmation(
            QStringLiteral("twofactor.leaveQuestion"),
            {QStringLiteral("Leave Without Saving the Recovery Codes?"),
             QStringLiteral(
                 "These recovery codes are shown only this one time. If you leave now, they are gone; "
                 "turning two-factor off and on again gives a new set."),
             QStringLiteral("Leave Without Saving")},
            [this] {
                // Taking the callback out of m_leave makes sure it runs at most once.
                if (std::function<void()> leave = std::exchange(m_leave, nullptr)) {
                    // Cleared so that the closing callback below finds no stay to run after the
                    // user chose to leave.
                    m_stay = nullptr;
                    // Codes are dropped before leave() runs, so a host that checks canLeave()
                    // again gets true and does not ask twice. leave() comes last, from a local,
                    // because it may take this pane away.
                    m_model->discardCodes();
                    leave();
                }
            },
            this),
        [this] {
            // Reached with both callbacks still set when the question closes without consent, by
            // Cancel or by a lock. The pending leave is forgotten and stay, if given, runs once.
            m_leave = nullptr;
            if (std::function<void()> stay = std::exchange(m_stay, nullptr))
                stay();
        });
}

bool TwoFactorView::mayLeave(std::function<void()> leave, std::function<void()> stay) {
    if (canLeave())
        return true;
    // Past the check above, confirmLeave() does not run leave at once but asks, so the host must
    // wait for a callback after getting false.
    confirmLeave(std::move(leave), std::move(stay));
    return false;
}

void TwoFactorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Covers a reminder that was already due when the pane was built, since the constructor's
    // refresh() ran before the pane was visible.
    m_model->presentReminder();
}

AlertDialog* TwoFactorView::leaveQuestion() const {
    return m_leaveQuestion.get();
}

} // namespace quiventra
