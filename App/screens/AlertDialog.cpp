/*
 * Builds and runs a modal dialog with a picture, a title, a message and one or two buttons. The
 * constructor makes the buttons first, then the panel that takes them in, then sizes the window,
 * and last connects the clicks to accept and reject. The width is fixed and the height follows
 * from it, so whatever changes the content or the window's margins must lead to a new measurement
 * through fitHeight(). The factories choose between confirmation and alert and set the object
 * name; presenting the dialog is left to the caller.
 */
#include "App/screens/AlertDialog.h"

#include "App/design/BrandMark.h"
#include "App/design/FontWeight.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPanel.h"
#include "App/design/GlassPanelWindow.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolView.h"
#include "App/model/AppModel.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quiventra {

namespace {

constexpr double pictureSize = 40, panelRadius = 16;
constexpr int pictureSpacing = 16, textSpacing = 6, buttonsSpacing = 20, buttonSpacing = 8;

// The button has no parent yet; it gets one when makePanel() puts it into the panel's layout.
GlassButton* makeButton(const QString& title, GlassButton::Kind kind, const QString& name) {
    auto* button = new GlassButton(title, kind);
    button->setObjectName(name);
    // As in the platform's dialogs, Return clicks the button with the focus, else the default.
    button->setAutoDefault(true);
    return button;
}

} // namespace

AlertDialog::AlertDialog(Kind kind, Texts texts, const std::optional<QString>& dismiss,
                         std::function<void()> onAction, QWidget* parent)
    : QDialog(parent), m_texts(std::move(texts)) {
    setWindowTitle(QStringLiteral("Quiventra"));
    setWindowModality(Qt::WindowModal);
    // Pointers to the dialog, its buttons or its texts must not be used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // A confirmation always has its Cancel button and ignores `dismiss`; only an alert reads it.
    if (kind == Kind::destructive) {
        m_cancel =
            makeButton(QStringLiteral("Cancel"), GlassButton::Kind::primary, childName(kind, "cancel"));
        m_action = makeButton(m_texts.action, GlassButton::Kind::danger, childName(kind, "destructive"));
    } else {
        // Null is a regular state here: code that uses m_cancel has to check it or know that the
        // dialog is a confirmation.
        m_cancel =
            dismiss ? makeButton(*dismiss, GlassButton::Kind::secondary, childName(kind, "cancel")) : nullptr;
        m_action = makeButton(m_texts.action, GlassButton::Kind::primary, childName(kind, "action"));
    }
    // The default has the focus when the dialog opens; Escape rejects.
    (kind == Kind::destructive ? m_cancel : m_action)->setDefault(true);
    // The panel needs both button pointers settled, and fitHeight() needs the layout in place, so
    // this order matters.
    m_window = GlassPanelWindow::apply(this, makePanel(kind));
    fitHeight();

    if (m_cancel)
        connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_action, &QAbstractButton::clicked, this, &QDialog::accept);
    // An empty function is not connected, since calling one would throw; alerts pass none.
    if (onAction)
        connect(this, &QDialog::accepted, this, std::move(onAction));
}

// For example, "title" becomes "confirm.title" in a confirmation and "alert.title" in an alert.
QString AlertDialog::childName(Kind kind, const char* child) {
    return QLatin1String(kind == Kind::destructive ? "confirm." : "alert.") + QLatin1String(child);
}

// The picture beside the title and message, and the buttons below, the action last.
GlassPanel* AlertDialog::makePanel(Kind kind) {
    auto* panel = new GlassPanel(panelRadius, padding, true);
    // The column is kept in a member because addBelowMessage() extends it later.
    auto* texts = m_textColumn = new QVBoxLayout;
    texts->setSpacing(textSpacing);
    auto* title = new GlassText(m_texts.title, GlassFonts::sans(TextStyle::title3, FontWeight::semibold),
                                GlassToken::t1);
    title->setObjectName(childName(kind, "title"));
    texts->addWidget(title);
    m_message = new GlassText(m_texts.message, GlassFonts::sans(TextStyle::body), GlassToken::t2);
    m_message->setObjectName(childName(kind, "message"));
    m_message->setLineSpacing(2);
    texts->addWidget(m_message);

    auto* top = new QHBoxLayout;
    top->setSpacing(pictureSpacing);
    QWidget* picture = nullptr;
    if (kind == Kind::destructive)
        picture =
            new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), pictureSize, GlassToken::warning);
    else
        picture = new BrandMark(pictureSize);
    picture->setObjectName(childName(kind, "symbol"));
    // Top alignment keeps the picture level with the title when a long message makes the row
    // taller.
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    // The stretch takes the spare width, which pushes the buttons to the end of the row.
    buttons->addStretch(1);
    if (m_cancel)
        buttons->addWidget(m_cancel);
    buttons->addWidget(m_action);

    QVBoxLayout* content = panel->contentLayout();
    content->addLayout(top);
    content->addSpacing(buttonsSpacing);
    content->addLayout(buttons);
    return panel;
}

// The panel keeps its width whatever surrounds it: with margins of 24 on the left and right, the
// window is 388 + 48 = 436 wide, and its height is what the layout needs at that width.
void AlertDialog::fitHeight() {
    const QMargins around = layout()->contentsMargins();
    const int width = panelWidth + around.left() + around.right();
    setFixedSize(width, layout()->totalHeightForWidth(width));
}

// The layouts between a changed widget and the dialog keep the heights they measured until told: an
// open dialog would keep its old height and cut a longer message.
void AlertDialog::fitHeightAfterChangeOf(QWidget* changed) {
    // The walk ends only at this dialog, so the widget must already be inside it; from elsewhere
    // it would run into a null parent.
    for (QWidget* inside = changed; inside != this; inside = inside->parentWidget())
        inside->updateGeometry();
    fitHeight();
}

void AlertDialog::setMessage(const QString& message) {
    // The stored text is updated too, because message() answers from it and not from the widget.
    m_texts.message = message;
    m_message->setText(message);
    fitHeightAfterChangeOf(m_message);
}

void AlertDialog::addBelowMessage(QWidget* widget) {
    // Adding comes first: it gives the widget a parent inside the dialog, which the walk up in
    // fitHeightAfterChangeOf() relies on.
    m_textColumn->addWidget(widget);
    fitHeightAfterChangeOf(widget);
}

QAbstractButton* AlertDialog::actionButton() const {
    return m_action;
}

QAbstractButton* AlertDialog::cancelButton() const {
    return m_cancel;
}

void AlertDialog::setVisible(bool visible) {
    // Only the change from hidden to visible is prepared. The window is fitted to the desktop
    // first because fitHeight() reads the margins, and both happen before the base class shows the
    // dialog, so it appears at its final size.
    if (visible && !isVisible()) {
        m_window->fitToDesktop();
        fitHeight();
    }
    QDialog::setVisible(visible);
}

void AlertDialog::showEvent(QShowEvent* event) {
    // An alert without a cancel button has its action as the default, so the null m_cancel is not
    // chosen for the focus.
    QDialog::showEvent(event);
    (m_action->isDefault() ? m_action : m_cancel)->setFocus();
}

// An alert's single button is its only stop: Tab leaves the focus where it was, and the button is told
// that the focus it has is now the keyboard's, so that it shows so.
bool AlertDialog::focusNextPrevChild(bool next) {
    // Remembered before the base class acts, to tell afterwards whether the focus stayed on the
    // same widget.
    QWidget* before = focusWidget();
    const bool moved = QDialog::focusNextPrevChild(next);
    if (before && focusWidget() == before) {
        QFocusEvent again(QEvent::FocusIn, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // sendEvent() delivers at once and takes no ownership, so the event can live on the stack.
        QCoreApplication::sendEvent(before, &again);
    }
    return moved;
}

AlertDialog* AlertDialog::makeConfirmation(const QString& objectName, const Texts& texts,
                                           std::function<void()> onAction, QWidget* parent) {
    auto* dialog = new AlertDialog(Kind::destructive, texts, std::nullopt, std::move(onAction), parent);
    dialog->setObjectName(objectName);
    return dialog;
}

AlertDialog* AlertDialog::makeAlert(const QString& objectName, const Texts& texts,
                                    const std::optional<QString>& dismiss, QWidget* parent) {
    // No callback is passed: whoever opens the alert reads the answer from the dialog's result.
    auto* dialog = new AlertDialog(Kind::alert, texts, dismiss, {}, parent);
    dialog->setObjectName(objectName);
    return dialog;
}

AlertDialog::Texts AlertDialog::logOutTexts() {
    return {
        QStringLiteral("Log out of Quiventra on this computer?"),
        QStringLiteral("The encrypted copy of your vault on this computer is removed. Your vault stays on "
                       "the server."),
        QStringLiteral("Log Out")};
}

// The callback holds a reference to the app model, which must outlive the dialog.
AlertDialog* AlertDialog::makeLogOut(AppModel& app, QWidget* parent) {
    return makeConfirmation(
        QStringLiteral("logoutConfirmation"), logOutTexts(), [&app] { app.logOut(); }, parent);
}

} // namespace quiventra
