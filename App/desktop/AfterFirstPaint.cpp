#include "App/desktop/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>

namespace quiventra {

AfterFirstPaint::AfterFirstPaint(QWidget& window, TimerSource& timers, std::function<void()> work,
                                 QObject* parent)
    : QObject(parent), m_window(&window), m_work(std::move(work)),
      m_deadline(timers.startSingleShot(latest, [this] { run(); })) {
    // The window's children paint in their own paint events, which only the application sees all of.
    QCoreApplication::instance()->installEventFilter(this);
}

AfterFirstPaint::~AfterFirstPaint() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched->isWidgetType() && m_window &&
        static_cast<QWidget*>(watched)->window() == m_window) {
        QCoreApplication::instance()->removeEventFilter(this);
        // Queued: the rest of the window paints and reaches the screen first.
        QMetaObject::invokeMethod(this, &AfterFirstPaint::run, Qt::QueuedConnection);
    }
    return false;
}

void AfterFirstPaint::run() {
    if (!m_work)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    m_deadline.reset();
    std::exchange(m_work, nullptr)();
}

} // namespace quiventra
