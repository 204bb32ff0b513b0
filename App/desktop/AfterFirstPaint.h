#pragma once

#include "QuiventraKit/security/TimerSource.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

namespace quiventra {

// Start-up work that the first picture of a window does not need runs once the user sees the
// window: right after the first paint of the window or of anything in it, so that it does not delay
// that picture. A window that is never painted (never exposed, say on another workspace) gets the
// work all the same once `latest` has passed. Main thread only.
class AfterFirstPaint : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds latest{2000};

    AfterFirstPaint(QWidget& window, TimerSource& timers, std::function<void()> work,
                    QObject* parent = nullptr);
    ~AfterFirstPaint() override;

    bool hasRun() const { return !m_work; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();

    QPointer<QWidget> m_window;
    std::function<void()> m_work;
    std::unique_ptr<TimerSource::Timer> m_deadline;
};

} // namespace quiventra
