/*
 * Builds the key sequences for the menu commands and the help texts that quote them. Most commands
 * have one fixed sequence, and related ones share a letter with added modifiers, as with N and C.
 * Settings, quit and close window ask Qt for the desktop's standard keys first and pass the answer
 * through bindingsOr.
 */
#include "App/model/CommandShortcuts.h"

namespace quiventra::CommandShortcuts {

QKeySequence newLogin() {
    return QKeySequence(Qt::CTRL | Qt::Key_N);
}

QKeySequence newFolder() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
}

QKeySequence syncNow() {
    return QKeySequence(Qt::CTRL | Qt::Key_R);
}

QKeySequence lockVault() {
    return QKeySequence(Qt::CTRL | Qt::Key_L);
}

QKeySequence find() {
    return QKeySequence(Qt::CTRL | Qt::Key_F);
}

QKeySequence copy() {
    return QKeySequence(Qt::CTRL | Qt::Key_C);
}

QKeySequence copyUsername() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
}

QKeySequence copyOneTimeCode() {
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C);
}

QKeySequence editItem() {
    return QKeySequence(Qt::CTRL | Qt::Key_E);
}

QKeySequence favorite() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D);
}

QKeySequence deleteItem() {
    return QKeySequence(Qt::Key_Delete);
}

QList<QKeySequence> settings() {
    return bindingsOr(QKeySequence::keyBindings(QKeySequence::Preferences),
                      QKeySequence(Qt::CTRL | Qt::Key_Comma));
}

QList<QKeySequence> quit() {
    return bindingsOr(QKeySequence::keyBindings(QKeySequence::Quit), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

QList<QKeySequence> closeWindow() {
    QList<QKeySequence> keys =
        bindingsOr(QKeySequence::keyBindings(QKeySequence::Close), QKeySequence(Qt::CTRL | Qt::Key_W));
    // Escape goes last, so the desktop's own key, or Ctrl+W, stays first in the list.
    keys.append(QKeySequence(Qt::Key_Escape));
    return keys;
}

QList<QKeySequence> bindingsOr(const QList<QKeySequence>& bindings, const QKeySequence& fallback) {
    // Bindings the desktop gives are returned whole and the fallback is then left out.
    return bindings.isEmpty() ? QList<QKeySequence>{fallback} : bindings;
}

QString helpText(const QString& text, const QKeySequence& shortcut) {
    // NativeText spells the keys as the platform shows them, so "Sync" with Ctrl+R typically gives
    // "Sync (Ctrl+R)".
    return text + QStringLiteral(" (") + shortcut.toString(QKeySequence::NativeText) + QStringLiteral(")");
}

} // namespace quiventra::CommandShortcuts
