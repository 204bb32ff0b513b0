/*
 * Copies the selection of the focused text field and tells the caller whether a field took the
 * command. It picks a window, takes that window's focus widget and tries three text classes in
 * turn; with any other widget the answer is false.
 */
#include "App/desktop/StandardCopy.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace quiventra::StandardCopy {

namespace {

// The key window, else the first visible top-level window.
QWidget* commandWindow() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            return window;
    return nullptr;
}

} // namespace

bool perform() {
    QWidget* window = commandWindow();
    QWidget* focus = window ? window->focusWidget() : nullptr;
    // A window remembers its focus widget even while that widget is hidden, and a hidden field
    // must not take the command.
    if (!focus || focus->window() != window || !focus->isVisible())
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (line->hasSelectedText())
            line->copy(); // a password field copies nothing
        return true;
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        if (text->textCursor().hasSelection())
            text->copy();
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        if (plain->textCursor().hasSelection())
            plain->copy();
        return true;
    }
    return false;
}

} // namespace quiventra::StandardCopy
