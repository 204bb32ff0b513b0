/*
 * Builds the widgets of the unlock screen and keeps them in step with a model that holds the
 * state. Typing, Return, the buttons and the window's activation call the model; it answers with
 * `changed`, on which refresh() rewrites the widgets, and with `focusRequested`, which puts the
 * cursor back in the password field. Signals of the vault client lead to the same refresh, since
 * the account and the offer of biometrics can change from outside. Header, form and log-out button
 * must exist before the first refresh, which uses them without null checks.
 */
#include "App/screens/unlock/UnlockView.h"

#include "App/design/BrandMark.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPanel.h"
#include "App/design/GlassText.h"
#include "App/design/InputField.h"
#include "App/design/PlainTextButton.h"
#include "App/model/AppModel.h"
#include "App/screens/FieldReturn.h"
#include "App/screens/NoticeRow.h"
#include "App/screens/ScreenColumn.h"
#include "App/screens/unlock/UnlockModel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace quiventra {

// The model is a child of this widget and is deleted with it. The widget pointers have no initial
// value; makeHeader(), makeForm() and the lines after them set them.
UnlockView::UnlockView(AppModel& app, QWidget* parent)
    : QWidget(parent), m_app(app), m_model(new UnlockModel(app, this)),
      m_confirmation(app.vault(), SheetLifetime::whileSignedIn) {
    setObjectName(QStringLiteral("unlock"));
    // A click on an empty part of the screen gives it the focus, so a later Return arrives in
    // keyPressEvent(); Tab does not stop here.
    setFocusPolicy(Qt::ClickFocus);
    ScreenColumn* page = ScreenColumn::fill(*this, columnWidth);
    page->addLayout(makeHeader());
    page->addWidget(makeForm());
    m_logout = new PlainTextButton(QStringLiteral("Log Out"),
                                   GlassFonts::sans(TextStyle::subheadline, FontWeight::medium),
                                   GlassToken::dangerText);
    m_logout->setObjectName(QStringLiteral("unlock.logout"));
    page->addWidget(m_logout, Qt::AlignHCenter);

    connect(m_logout, &QAbstractButton::clicked, this, &UnlockView::confirmLogout);
    connect(m_model, &UnlockModel::changed, this, &UnlockView::refresh);
    connect(m_model, &UnlockModel::focusRequested, this, [this] { m_password->setFocus(); });
    VaultClient& vault = app.vault();
    // The braced list works only while the listed signals share one signature, because its
    // elements must have the same type.
    for (auto changed : {&VaultClient::accountChanged, &VaultClient::isBiometricUnlockEnabledChanged,
                         &VaultClient::biometricAvailabilityChanged})
        connect(&vault, changed, this, &UnlockView::refresh);
    // The signals report later changes only, so the first state has to be fetched here.
    refresh();
}

// A layout rather than a widget of its own, so that the brand mark's shadow is not cut at its edge.
QLayout* UnlockView::makeHeader() {
    // Neither this layout nor its widgets have a parent yet; the caller must add the returned
    // layout to one that belongs to a widget.
    auto* column = new QVBoxLayout;
    column->setSpacing(12);
    auto* mark = new BrandMark(60);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    auto* title = new GlassText(QStringLiteral("Vault Locked"), GlassFonts::display(), GlassToken::t1);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    m_email = new GlassText(QString(), GlassFonts::mono(TextStyle::footnote), GlassToken::t3);
    m_email->setObjectName(QStringLiteral("unlock.account"));
    m_email->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_email);
    return column;
}

QWidget* UnlockView::makeForm() {
    auto* panel = new GlassPanel(22, 20, true);
    QVBoxLayout* form = panel->contentLayout();
    form->setSpacing(18);
    m_password = new GlassField;
    m_password->setObjectName(QStringLiteral("unlock.password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Master password"));
    m_password->setAccessibleName(QStringLiteral("Master password"));
    form->addLayout(new InputField(QStringLiteral("Master password"), m_password));
    m_error = new NoticeRow(QStringLiteral("exclamationmark.triangle.fill"), GlassToken::dangerText,
                            GlassFonts::sans(TextStyle::subheadline));
    m_error->setObjectName(QStringLiteral("unlock.error"));
    form->addWidget(m_error);
    m_unlock = new GlassButton(QStringLiteral("Unlock"), GlassButton::Kind::primary, false, true);
    m_unlock->setObjectName(QStringLiteral("unlock.submit"));
    form->addWidget(m_unlock);
    m_biometrics = new GlassButton(UnlockModel::biometricTitle(), GlassButton::Kind::secondary, false, true);
    m_biometrics->setSystemImage(UnlockModel::biometricSymbol());
    m_biometrics->setObjectName(QStringLiteral("unlock.biometrics"));
    form->addWidget(m_biometrics);

    // textEdited comes from the user's edits and not from setText(), so a password written by
    // refresh() does not run back into the model.
    connect(m_password, &QLineEdit::textEdited, m_model, &UnlockModel::setPassword);
    // Return takes this way even while the button is disabled; the model itself ignores the call
    // when it is busy or the password is empty.
    FieldReturn::handle(m_password, [this] {
        m_model->unlock();
        return true;
    });
    connect(m_unlock, &QAbstractButton::clicked, m_model, &UnlockModel::unlock);
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle.
    connect(m_biometrics, &QAbstractButton::clicked, m_model, [this] { m_model->unlockWithBiometrics(); });
    return panel;
}

// Derives everything from the model and adds nothing up, so it may run any number of times and for
// any of the signals.
void UnlockView::refresh() {
    const UnlockModel& model = *m_model;
    const std::optional<QString> email = model.accountEmail();
    m_email->setText(email.value_or(QString()));
    m_email->setVisible(email.has_value());
    // setText() moves the cursor to the end and clears the undo history. Skipping it when the
    // texts agree lets the user type in the middle of the password undisturbed.
    if (m_password->text() != model.password())
        m_password->setText(model.password());
    m_error->setText(model.errorText().value_or(QString()));
    m_error->setVisible(model.errorText().has_value());
    // canUnlock() is false while busy, so with a password typed the button goes from enabled to
    // disabled and busy, then back. With an empty password it is disabled without being busy.
    m_unlock->setEnabled(model.canUnlock());
    m_unlock->setBusy(model.busy());
    m_biometrics->setVisible(model.offersBiometrics());
    // Only an operation under way blocks this button; it needs no typed password.
    m_biometrics->setEnabled(!model.busy());
    m_logout->setEnabled(!model.busy());
}

void UnlockView::confirmLogout() {
    // One confirmation at a time: a further click while one is open leaves it as it is.
    if (m_confirmation.get())
        return;
    // The log-out of the confirmation that was opened; the model outlives the screen's change.
    AlertDialog* confirmation = AlertDialog::makeConfirmation(
        QStringLiteral("unlock.logoutConfirmation"),
        {QStringLiteral("Log out of Quiventra on this device?"),
         QStringLiteral("The encrypted copy of your vault on this device is removed. Your vault stays on the "
                        "server."),
         QStringLiteral("Log Out")},
        [this] { m_model->logout(); }, this);
    confirmation->actionButton()->setObjectName(QStringLiteral("unlock.confirmLogout"));
    confirmation->cancelButton()->setObjectName(QStringLiteral("unlock.cancelLogout"));
    m_confirmation.present(confirmation);
}

void UnlockView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget is shown again. Only the first counts as
    // appearing, so hiding and showing this widget does not call appear() again.
    if (m_appeared)
        return;
    // Set before the call, so that an activation event arriving during appear() already reaches
    // the model.
    m_appeared = true;
    m_model->appear(isActiveWindow());
}

// The window's activation stands for the scene becoming active or inactive.
bool UnlockView::event(QEvent* event) {
    const QEvent::Type type = event->type();
    // Activation before the first show is not passed on; appear() hands over the state of that
    // moment instead. The event still goes to QWidget::event(), which dispatches the show and key
    // events to the handlers here.
    if ((type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) && m_appeared)
        m_model->setSceneActive(type == QEvent::WindowActivate);
    return QWidget::event(event);
}

void UnlockView::keyPressEvent(QKeyEvent* event) {
    // Key_Enter is the key of the number pad. Accepting the event keeps it from travelling on to
    // the parent widget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_model->unlock();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quiventra
