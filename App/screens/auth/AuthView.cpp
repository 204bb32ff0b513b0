/*
 * Builds the signed-out screen: a header, a card for the vault's signed-out message, and a panel
 * that holds the form, the closed notice or the e-mail confirmation. The view keeps hardly any
 * state of its own: a changed signal from the model, or a new message from the vault, leads to
 * refresh(), which reads everything again and lets showPanel() swap the parts. Focus requests from
 * the model arrive at focus(). In the other direction, keys that no field used reach
 * keyPressEvent(), which turns them into calls on the model or on the confirmation's model.
 */
#include "App/screens/auth/AuthView.h"

#include "App/design/BrandMark.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassInnerCard.h"
#include "App/design/GlassPanel.h"
#include "App/design/GlassText.h"
#include "App/model/AppModel.h"
#include "App/screens/NoticeRow.h"
#include "App/screens/ScreenColumn.h"
#include "App/screens/auth/AuthForm.h"
#include "App/screens/auth/ServerSection.h"
#include "App/screens/auth/VerifyEmailView.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace quiventra {

AuthView::AuthView(AppModel& app, QWidget* parent)
    : QWidget(parent), m_app(app), m_model(new AuthModel(app, app.timers(), this)) {
    setObjectName(QStringLiteral("auth"));
    // A click beside the fields moves the focus to the screen itself, and Return and Escape then
    // arrive in keyPressEvent().
    setFocusPolicy(Qt::ClickFocus);
    ScreenColumn* page = ScreenColumn::fill(*this, columnWidth);
    page->addLayout(makeHeader());

    auto* card = new GlassInnerCard(14, 12);
    m_signedOutText = new NoticeRow(QStringLiteral("person.crop.circle.badge.exclamationmark"),
                                    GlassToken::t1, GlassFonts::sans(TextStyle::subheadline));
    m_signedOutText->setObjectName(QStringLiteral("auth.signedOut"));
    m_signedOutText->setSymbolColor(GlassToken::warning);
    card->contentLayout()->addWidget(m_signedOutText);
    m_signedOut = card;
    page->addWidget(m_signedOut);

    m_panel = new GlassPanel(22, 20, true);
    m_form = new AuthForm(*m_model);
    m_panel->contentLayout()->addWidget(m_form);
    // This call also sets m_closed and m_closedFoot, which showPanel() uses, so it has to run
    // before the first refresh().
    m_panel->contentLayout()->addWidget(makeClosedPanel());
    // Not put into a layout here: the first showPanel() places it at the foot of the panel part in
    // use.
    m_server = new ServerSection(*m_model);
    page->addWidget(m_panel);

    // Connected before appear(), which emits changed and so already runs refresh(); every widget
    // that refresh() touches must exist by this point.
    connect(m_model, &AuthModel::changed, this, &AuthView::refresh);
    connect(m_model, &AuthModel::focusRequested, this, &AuthView::focus);
    connect(&app.vault(), &VaultClient::signedOutMessageChanged, this, &AuthView::refresh);
    m_model->appear();
    refresh();
}

VerifyEmailView* AuthView::verifyEmailView() const {
    return m_verify;
}

// A layout rather than a widget of its own, so that the brand mark's shadow is not cut at its edge.
QLayout* AuthView::makeHeader() {
    auto* column = new QVBoxLayout;
    column->setSpacing(12);
    column->addWidget(new BrandMark(60), 0, Qt::AlignHCenter);
    // Comes on top of the column's spacing, so the gap between mark and name is 12 + 4 = 16.
    column->addSpacing(4);
    auto* name = new GlassText(QStringLiteral("Quiventra"), GlassFonts::display(), GlassToken::t1);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    auto* subtitle =
        new GlassText(QStringLiteral("Your passwords, encrypted on your device before they sync."),
                      GlassFonts::sans(TextStyle::subheadline), GlassToken::t3);
    subtitle->setAlignment(Qt::AlignHCenter);
    subtitle->setLineSpacing(2);
    subtitle->setMaximumWidth(270);
    column->addWidget(subtitle, 0, Qt::AlignHCenter);
    return column;
}

QWidget* AuthView::makeClosedPanel() {
    m_closed = new QWidget;
    m_closed->setObjectName(QStringLiteral("auth.closed"));
    auto* column = new QVBoxLayout(m_closed);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto* back = new GlassButton(QStringLiteral("Back to Sign In"), GlassButton::Kind::primary);
    back->setObjectName(QStringLiteral("auth.closedBack"));
    // Leaving create mode is enough to bring the form back, because panel() reports closed in that
    // mode only. The policy itself stays closed.
    connect(back, &QAbstractButton::clicked, m_model, [this] { m_model->setMode(AuthModel::Mode::signIn); });
    auto* empty = new GlassEmptyState(
        QStringLiteral("person.crop.circle.badge.xmark"), QStringLiteral("Sign-up is closed"),
        QStringLiteral("This server isn't accepting new accounts right now. If you already have an account, "
                       "sign in."),
        back);
    empty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    column->addWidget(empty);
    m_closedFoot = new QVBoxLayout;
    column->addLayout(m_closedFoot);
    return m_closed;
}

// Safe to repeat, as it runs on every change of the model, each typed character included: it
// derives all it shows from the current state and keeps nothing between calls.
void AuthView::refresh() {
    const std::optional<QString>& message = m_app.vault().signedOutMessage();
    m_signedOutText->setText(message.value_or(QString()));
    m_signedOut->setVisible(message.has_value());
    showPanel(m_model->panel());
}

void AuthView::showPanel(AuthModel::Panel panel) {
    m_form->setVisible(panel == AuthModel::Panel::form);
    m_closed->setVisible(panel == AuthModel::Panel::closed);
    // One server section, at the foot of whichever of the two shows.
    QVBoxLayout* foot = panel == AuthModel::Panel::closed ? m_closedFoot : m_form->foot();
    // Moved only when it is not there yet. Adding it to the other layout also takes it out of the
    // old one. During a confirmation it sits in the form's foot and is hidden along with the form.
    if (foot->indexOf(m_server) < 0) {
        foot->addWidget(m_server);
        m_server->show(); // a moved widget starts hidden
    }

    const std::optional<AuthModel::Confirmation>& confirmation = m_model->confirmation();
    // Built once for each confirmation; later refreshes find m_verify set and leave the view, and
    // what was typed into it, alone.
    if (confirmation && !m_verify) {
        // Called also when this screen went away meanwhile, so it holds the app model by a guard.
        const QPointer<AppModel> app(&m_app);
        VerifyEmailModel::Handlers handlers{
            [app] {
                if (app)
                    AuthModel::confirmationVerified(*app);
            },
            [this](const QString& message) { m_model->confirmationSignInFailed(message); },
            [this] {
                m_model->confirmationLeft();
            }};
        m_verify =
            new VerifyEmailView(m_app, confirmation->email, confirmation->emailSent, std::move(handlers));
        m_panel->contentLayout()->addWidget(m_verify);
        m_verify->show();
    } else if (!confirmation && m_verify) {
        // Its own handler may be what cleared the confirmation: it goes once that has returned.
        m_verify->hide();
        m_verify->deleteLater();
        // Cleared at once, ahead of the delayed deletion, so a new confirmation that comes before
        // it gets a fresh view and verifyEmailView() does not return the outgoing one.
        m_verify = nullptr;
    }
}

// With none, the screen takes the focus itself. submit() asks for this when a run starts, which
// takes the cursor out of the fields while keys still arrive here.
void AuthView::focus(AuthModel::Field target) {
    if (target == AuthModel::Field::none) {
        setFocus();
        return;
    }
    GlassField* field = target == AuthModel::Field::server ? m_server->field() : m_form->field(target);
    if (field)
        field->setFocus();
}

// A fresh screen starts in its first field, unless it opens on the confirmation.
void AuthView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the screen is hidden and shown; only the first may move the
    // focus, so a later one does not pull the user out of another field.
    if (m_appeared)
        return;
    m_appeared = true;
    if (m_model->panel() == AuthModel::Panel::form)
        m_form->field(AuthModel::Field::email)->setFocus();
}

// Keys no field took: Return is the default action of the panel shown, Escape leaves a confirmation.
void AuthView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const AuthModel::Panel panel = m_model->panel();
    if (key == Qt::Key_Escape && panel == AuthModel::Panel::confirmation && m_verify) {
        event->accept();
        m_verify->model().cancel();
        return;
    }
    // Return and the keypad's Enter count alike. Other keys, and Escape outside a confirmation, go
    // to the base class, which leaves them to the parent widget.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when the action below turns out to do nothing, such as submit() on an
    // incomplete form, so the key does not travel on to a parent.
    event->accept();
    switch (panel) {
    case AuthModel::Panel::form:
        m_model->submit();
        break;
    case AuthModel::Panel::closed:
        m_model->setMode(AuthModel::Mode::signIn);
        break;
    case AuthModel::Panel::confirmation:
        // An unfinished confirmation swallows the key without starting anything.
        if (m_verify && m_verify->model().canConfirm())
            m_verify->model().verify();
        break;
    }
}

} // namespace quiventra
