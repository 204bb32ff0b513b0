/*
 * Asks for a yes or no before a destructive action and runs the given callback only after the
 * action button was clicked. The click sets a flag and accepts the dialog; the handler of
 * finished() then reads the flag and makes the call. Cancel and Escape reject, which leaves the
 * flag unset. The buttons exist before the panel that lays them out, and the window's size is
 * measured once, when the panel is in place.
 */
#include "App/screens/ConfirmationDialog.h"

#include "App/design/FontWeight.h"
#include "App/design/GlassBackdrop.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPanel.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolView.h"
#include "App/model/AppModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quiventra {

namespace {

constexpr double warningSymbolSize = 40, panelRadius = 16;
constexpr int panelMargin = 16, symbolSpacing = 16, textSpacing = 6, buttonsSpacing = 20, buttonSpacing = 8;

} // namespace

// The members are initialized in the order they are declared: m_texts has to stay ahead of
// m_action, whose label is read from it after `texts` was moved away.
ConfirmationDialog::ConfirmationDialog(Texts texts, std::function<void()> onConfirm, QWidget* parent)
    : QDialog(parent), m_texts(std::move(texts)),
      m_action(new GlassButton(m_texts.action, GlassButton::Kind::danger)),
      m_cancel(new GlassButton(QStringLiteral("Cancel"), GlassButton::Kind::primary)) {
    setWindowTitle(QStringLiteral("Quiventra"));
    setWindowModality(Qt::WindowModal);
    // The dialog is gone after closing, so callers must not keep its pointer or those of its
    // buttons.
    setAttribute(Qt::WA_DeleteOnClose);
    // Created before the panel joins the dialog, the backdrop lies beneath it in the stacking
    // order.
    new GlassBackdrop(false, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(panelMargin, panelMargin, panelMargin, panelMargin);
    column->addWidget(makePanel());
    // The height is what the texts need at the fixed width, where the panel gets 420 - 2 * 16 =
    // 388. It is not measured again, so content added later would not enlarge the window.
    setFixedSize(width, column->totalHeightForWidth(width));

    m_action->setObjectName(QStringLiteral("confirm.destructive"));
    m_cancel->setObjectName(QStringLiteral("confirm.cancel"));
    // As in the platform's dialogs, Return clicks the button with the focus, else the default: Cancel,
    // which has the focus when the dialog opens. Escape rejects.
    m_action->setAutoDefault(true);
    m_cancel->setAutoDefault(true);
    m_cancel->setDefault(true);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_action, &QAbstractButton::clicked, this, [this] {
        // Must be set before accept(), which emits finished() before it returns; set afterwards,
        // the handler would still see false.
        m_confirmed = true;
        accept();
    });
    // Connected in the constructor, this runs before slots that others connect to finished()
    // later. The flag, not the result code, decides: calling accept() from code, without a click,
    // does not run the callback.
    connect(this, &QDialog::finished, this, [this, onConfirm = std::move(onConfirm)] {
        // An empty callback is allowed and skipped, as calling it would throw.
        if (m_confirmed && onConfirm)
            onConfirm();
    });
}

// The symbol beside the title and message, and the buttons below, "Cancel" before the action.
QWidget* ConfirmationDialog::makePanel() {
    auto* panel = new GlassPanel(panelRadius, padding, true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(textSpacing);
    auto* title = new GlassText(m_texts.title, GlassFonts::sans(TextStyle::title3, FontWeight::semibold),
                                GlassToken::t1);
    title->setObjectName(QStringLiteral("confirm.title"));
    texts->addWidget(title);
    auto* message = new GlassText(m_texts.message, GlassFonts::sans(TextStyle::body), GlassToken::t2);
    message->setObjectName(QStringLiteral("confirm.message"));
    message->setLineSpacing(2);
    texts->addWidget(message);

    auto* top = new QHBoxLayout;
    top->setSpacing(symbolSpacing);
    auto* symbol = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), warningSymbolSize,
                                  GlassToken::warning);
    symbol->setObjectName(QStringLiteral("confirm.symbol"));
    // The symbol stays level with the title however tall the message grows, while the text column
    // takes the remaining width.
    top->addWidget(symbol, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    // The stretch in front uses up the spare width and moves both buttons to the end of the row.
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_action);

    QVBoxLayout* content = panel->contentLayout();
    content->addLayout(top);
    content->addSpacing(buttonsSpacing);
    content->addLayout(buttons);
    return panel;
}

QAbstractButton* ConfirmationDialog::actionButton() const {
    return m_action;
}

QAbstractButton* ConfirmationDialog::cancelButton() const {
    return m_cancel;
}

void ConfirmationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set at each showing, so that Return means Cancel until the user moves to the
    // action.
    m_cancel->setFocus();
}

ConfirmationDialog* ConfirmationDialog::make(const QString& objectName, const Texts& texts,
                                             std::function<void()> onConfirm, QWidget* parent) {
    // The texts are copied into the dialog, so the caller's need not outlive this call.
    auto* dialog = new ConfirmationDialog(texts, std::move(onConfirm), parent);
    dialog->setObjectName(objectName);
    return dialog;
}

ConfirmationDialog::Texts ConfirmationDialog::logOutTexts() {
    return {
        QStringLiteral("Log out of Quiventra on this computer?"),
        QStringLiteral("The encrypted copy of your vault on this computer is removed. Your vault stays on "
                       "the server."),
        QStringLiteral("Log Out")};
}

// The app model is captured by reference and must still exist when the user confirms.
ConfirmationDialog* ConfirmationDialog::makeLogOut(AppModel& app, QWidget* parent) {
    return make(
        QStringLiteral("logoutConfirmation"), logOutTexts(), [&app] { app.logOut(); }, parent);
}

} // namespace quiventra
