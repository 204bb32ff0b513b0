#include "App/design/LastInput.h"

#include <QCoreApplication>
#include <QEvent>

namespace quiventra {

LastInput& LastInput::shared() {
    static LastInput* const instance = [] {
        auto* watcher = new LastInput(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
        return watcher;
    }();
    return *instance;
}

void LastInput::watch() {
    shared();
}

bool LastInput::wasKeyboard() {
    return shared().m_keyboard;
}

bool LastInput::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    // A key that a shortcut takes arrives as an override request and the shortcut, never as a press.
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        m_keyboard = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        m_keyboard = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace quiventra
