/*
 * Builds the widgets of the confirmation step once and from then on only shows the model's state.
 * Clicks, Return and Escape call the model; its changed signal leads to refresh, which rewrites
 * all of the changing state, while the one-second ticked leads to refreshResend alone. The code
 * field is written from both sides, by the user and by the formatted text, so codeEdited also has
 * to restore the cursor.
 */
#include "App/screens/auth/VerifyEmailView.h"

#include "App/design/Appearance.h"
#include "App/design/Glass.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"
#include "App/design/InputField.h"
#include "App/design/PlainTextButton.h"
#include "App/design/SymbolDisc.h"
#include "App/model/AppModel.h"
#include "App/screens/FieldReturn.h"
#include "App/screens/NoticeRow.h"
#include "App/screens/auth/AuthModel.h"
#include "App/screens/auth/KeychainWaitLine.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace quiventra {

// The model is created before the body runs, because makeHeader already reads the address from it,
// and as a child of the view it is destroyed with it.
VerifyEmailView::VerifyEmailView(AppModel& app, QString email, bool emailSent,
                                 VerifyEmailModel::Handlers handlers, QWidget* parent)
    : QWidget(parent), m_model(new VerifyEmailModel(app, email, emailSent, std::move(handlers), this)) {
    setObjectName(QStringLiteral("verify"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(20);
    stack->addWidget(makeHeader());

    const QFont noticeFont = GlassFonts::sans(TextStyle::subheadline);
    m_info = new NoticeRow(QStringLiteral("checkmark.circle"), GlassToken::t2, noticeFont);
    m_info->setObjectName(QStringLiteral("verify.info"));
    stack->addWidget(m_info);
    m_error =
        new NoticeRow(QStringLiteral("exclamationmark.triangle.fill"), GlassToken::dangerText, noticeFont);
    m_error->setObjectName(QStringLiteral("verify.error"));
    stack->addWidget(m_error);

    // Groups what makes no sense after expiry, so refresh can hide it in one step; the notices and
    // the back button stay outside and remain usable.
    m_entry = new QWidget;
    auto* entry = new QVBoxLayout(m_entry);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->setSpacing(20);
    m_code = new GlassField;
    m_code->setObjectName(QStringLiteral("verify.code"));
    m_code->setFont(GlassFonts::mono(TextStyle::title3, FontWeight::medium));
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setPlaceholderText(QStringLiteral("1234-5678"));
    m_code->setAccessibleName(QStringLiteral("Verification code, 8 digits"));
    m_code->setVerbatim();
    entry->addLayout(new InputField(QStringLiteral("Verification code"), m_code));
    m_confirm = new GlassButton(QStringLiteral("Confirm Email"), GlassButton::Kind::primary, false, true);
    m_confirm->setObjectName(QStringLiteral("verify.submit"));
    m_keychainWait = addWithKeychainWaitLine(*entry, m_confirm, QStringLiteral("verify.keychainWait"));
    entry->addWidget(makeResendRow());
    stack->addWidget(m_entry);

    m_back = new GlassButton(QStringLiteral("Back to Sign In"), GlassButton::Kind::ghost, true, false);
    m_back->setSystemImage(QStringLiteral("chevron.left"));
    m_back->setObjectName(QStringLiteral("verify.back"));
    stack->addWidget(m_back, 0, Qt::AlignHCenter);

    connect(m_code, &QLineEdit::textEdited, this, &VerifyEmailView::codeEdited);
    // Return in the field calls verify even for an incomplete code, so the user gets the message
    // about an invalid code; the button is disabled in that case.
    FieldReturn::handle(m_code, [this] {
        m_model->verify();
        return true;
    });
    connect(m_confirm, &QAbstractButton::clicked, m_model, &VerifyEmailModel::verify);
    connect(m_resend, &QAbstractButton::clicked, m_model, &VerifyEmailModel::resend);
    connect(m_back, &QAbstractButton::clicked, m_model, &VerifyEmailModel::back);
    connect(m_model, &VerifyEmailModel::changed, this, &VerifyEmailView::refresh);
    connect(m_model, &VerifyEmailModel::ticked, this, &VerifyEmailView::refreshResend);
    // The message holds a colour looked up when it was built, so it has to be built again when the
    // appearance changes.
    connect(&Appearance::shared(), &Appearance::changed, this, &VerifyEmailView::refreshMessage);
    // The model connected to this signal earlier, in its constructor, and Qt runs slots in the
    // order of connection, so its waiting time is already up to date when the title is read.
    connect(&app.vault(), &VaultClient::pendingVerificationChanged, this, &VerifyEmailView::refreshResend);
    connect(m_model, &VerifyEmailModel::focusRequested, this, [this] {
        // After expiry the field is hidden and must not take the focus.
        if (m_code->isVisible())
            m_code->setFocus();
    });
    // No changed signal has come yet, so the first state is shown by hand. It needs every widget
    // above to exist.
    refresh();
}

// The address stands out in its own font and colour, which follow the appearance.
void VerifyEmailView::refreshMessage() {
    m_message->setRuns(
        {{QStringLiteral("We sent an 8-digit code to "), std::nullopt, std::nullopt},
         {m_model->email(), Glass::current(GlassToken::t1),
          GlassFonts::mono(TextStyle::subheadline, FontWeight::medium)},
         {QStringLiteral(". Enter it to finish setting up your account. The code works for 15 minutes."),
          std::nullopt, std::nullopt}});
}

QWidget* VerifyEmailView::makeHeader() {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SymbolDisc(QStringLiteral("envelope.badge")), 0, Qt::AlignHCenter);
    auto* title = new GlassText(QStringLiteral("Confirm your email"),
                                GlassFonts::sans(TextStyle::title3, FontWeight::semibold), GlassToken::t1);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    m_message = new GlassText(QString(), GlassFonts::sans(TextStyle::subheadline), GlassToken::t3);
    m_message->setObjectName(QStringLiteral("verify.message"));
    // Needs m_message and the model, both of which exist by now.
    refreshMessage();
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setLineSpacing(2);
    column->addWidget(m_message);
    return header;
}

QWidget* VerifyEmailView::makeResendRow() {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* hint = new GlassText(QStringLiteral("Didn't get it? Check your spam folder."),
                               GlassFonts::sans(TextStyle::footnote), GlassToken::t3);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    // The title stays empty until refreshResend sets it at the end of the constructor.
    m_resend = new PlainTextButton(QString(), GlassFonts::sans(TextStyle::footnote, FontWeight::medium),
                                   GlassToken::t4);
    m_resend->setObjectName(QStringLiteral("verify.resend"));
    column->addWidget(m_resend, 0, Qt::AlignHCenter);
    return row;
}

// The field shows the formatted code at once; setting it does not come back here as an edit. The
// model's change may already have written the text back (which puts the cursor at the end), so the
// cursor is placed after the digits it stood behind whenever formatting changed the typed text.
void VerifyEmailView::codeEdited(const QString& text) {
    // Read before setCode, whose changed signal can run refresh and move the cursor to the end.
    const int cursor = m_code->cursorPosition();
    m_model->setCode(text);
    const QString& formatted = m_model->code();
    // With nothing reformatted the cursor already stands where the user left it.
    if (text == formatted)
        return;
    if (m_code->text() != formatted)
        m_code->setText(formatted);
    // If a 9 typed after "12" in "1234-5" gives "12934-5" with the cursor at 3, and that is
    // formatted as "1293-45", three digits stood before the cursor and it returns to 3, not to the
    // end at 7.
    m_code->setCursorPosition(VerifyEmailModel::cursorAfterFormatting(text, cursor, formatted));
}

void VerifyEmailView::refresh() {
    const VerifyEmailModel& model = *m_model;
    const std::optional<QString> info = model.shownInfoText();
    // The text is emptied as well as hidden, so no old notice remains in the row.
    m_info->setText(info.value_or(QString()));
    m_info->setVisible(info.has_value());
    m_error->setText(model.errorText().value_or(QString()));
    m_error->setVisible(model.errorText().has_value());
    m_entry->setVisible(!model.expired());
    // Equal text is not written again, since setText would move the cursor.
    if (m_code->text() != model.code())
        m_code->setText(model.code());
    // Has to happen before the model emits focusRequested, which needs an enabled field.
    m_code->setEnabled(model.fieldEnabled());
    m_confirm->setEnabled(model.canConfirm());
    m_confirm->setBusy(model.busy() == VerifyEmailModel::Busy::verify);
    m_keychainWait->setVisible(model.showsKeychainWait());
    m_back->setEnabled(model.backEnabled());
    refreshResend();
}

void VerifyEmailView::refreshResend() {
    // While a new code is being requested after the wait, live stays true but canResend is false:
    // the link keeps its look, shows busy and takes no second click.
    const bool live = m_model->resendLooksLive();
    m_resend->setText(m_model->resendTitle());
    m_resend->setColor(live ? GlassToken::t1 : GlassToken::t4);
    m_resend->setUnderlined(live);
    m_resend->setEnabled(m_model->canResend());
    m_resend->setBusy(m_model->busy() == VerifyEmailModel::Busy::resend);
}

void VerifyEmailView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A view hidden and shown again does not call appear twice, so a notice the user has already
    // dealt with does not return.
    if (m_appeared)
        return;
    m_appeared = true;
    // Waits for the show event because the focus slot above passes over a field that is not
    // visible yet.
    m_model->appear();
}

// Keys no field took: Return is the default action, Escape the way back.
void VerifyEmailView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Unlike Return in the field, the key does nothing here for an incomplete code and raises
        // no message.
        if (m_model->canConfirm())
            m_model->verify();
        break;
    case Qt::Key_Escape:
        // The event is accepted below even when a running confirmation makes cancel do nothing, so
        // Escape does not go on to the parent widget.
        m_model->cancel();
        break;
    default:
        // Returns before accept, so the base class decides whether the key goes on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace quiventra
