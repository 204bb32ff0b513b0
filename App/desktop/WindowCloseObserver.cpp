/*
 * Filters the events of a host widget and its window: a new parent on the host leads to a fresh
 * look at window(), and a close event on the window runs the callback.
 */
#include "App/desktop/WindowCloseObserver.h"

#include <QEvent>

namespace quiventra {

WindowCloseObserver::WindowCloseObserver(QWidget* host, std::function<void()> onClose)
    : QObject(host), m_host(host), m_onClose(std::move(onClose)) {
    host->installEventFilter(this);
    watchWindow();
}

void WindowCloseObserver::watchWindow() {
    QWidget* window = m_host ? m_host->window() : nullptr;
    if (window == m_window)
        return;
    // The host can be its own window; its filter must stay then, since it reports the parent
    // changes.
    if (m_window && m_window != m_host)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window && m_window != m_host)
        m_window->installEventFilter(this);
}

bool WindowCloseObserver::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && event->type() == QEvent::ParentChange)
        watchWindow();
    if (watched == m_window && event->type() == QEvent::Close && m_onClose)
        m_onClose();
    return QObject::eventFilter(watched, event);
}

} // namespace quiventra
