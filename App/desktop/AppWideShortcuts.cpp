#include "App/desktop/AppWideShortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>

namespace quiventra {

AppWideShortcuts::AppWideShortcuts(const QList<QAction*>& actions, QObject* parent) : QObject(parent) {
    for (QAction* action : actions)
        m_actions.append(action);
    QCoreApplication::instance()->installEventFilter(this);
}

// A key press reaches the window's widgets only when no shortcut took it: here it is caught on its
// way to the first of them, before any widget sees it.
bool AppWideShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QPointer<QAction>& action : m_actions) {
        if (action && action->isEnabled() && action->shortcuts().contains(pressed)) {
            action->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quiventra
