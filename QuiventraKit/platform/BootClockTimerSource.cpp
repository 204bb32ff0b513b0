/*
 * Runs a callback once after a delay, through a timerfd that a QSocketNotifier watches on the Qt
 * event loop. Constructing the timer arms it at once; when it expires, the notifier's handler
 * drains the descriptor and goes on to fire(). Destroying the returned object cancels it. Where no
 * timerfd can be made, a single-shot QTimer takes its place and ends in the same fire().
 */
#include "QuiventraKit/platform/BootClockTimerSource.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace quiventra {

namespace {

class BootClockTimer : public TimerSource::Timer {
public:
    BootClockTimer(std::chrono::milliseconds delay, std::function<void()> callback)
        : m_fire(std::move(callback)) {
        m_fd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_fd < 0) {
            // Without timerfd, fall back to the monotonic clock rather than never clearing.
            m_fallback = new QTimer;
            m_fallback->setSingleShot(true);
            QObject::connect(m_fallback, &QTimer::timeout, m_fallback, [this] { fire(); });
            m_fallback->start(delay);
            return;
        }
        const auto count = std::max<std::chrono::milliseconds::rep>(delay.count(), 1); // 0 would disarm
        itimerspec spec{};
        // timerfd wants whole seconds and a remainder below one second in nanoseconds: 2500 ms
        // becomes 2 s and 500000000 ns.
        spec.it_value.tv_sec = static_cast<time_t>(count / 1000);
        spec.it_value.tv_nsec = static_cast<long>(count % 1000) * 1000000L;
        timerfd_settime(m_fd, 0, &spec, nullptr);
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] {
            std::uint64_t expirations = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_fd, &expirations, sizeof expirations);
            m_notifier->setEnabled(false);
            // Has to stay last: the callback may destroy this timer, so no member may be touched
            // after it.
            fire();
        });
    }

    ~BootClockTimer() override {
        // deleteLater: the owner may cancel from inside the callback, while the notifier is signalling.
        if (m_notifier) {
            m_notifier->setEnabled(false);
            m_notifier->deleteLater();
        }
        if (m_fallback) {
            m_fallback->stop();
            m_fallback->deleteLater();
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    // The callback moves to a local before it runs, so it runs at most once, and destroying this
    // timer from inside it does not destroy the function being executed.
    void fire() {
        if (m_fire) {
            auto callback = std::move(m_fire);
            m_fire = nullptr;
            callback();
        }
    }

    std::function<void()> m_fire;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_fallback = nullptr;
};

} // namespace

std::unique_ptr<TimerSource::Timer> BootClockTimerSource::startSingleShot(std::chrono::milliseconds delay,
                                                                          std::function<void()> fire) {
    return std::make_unique<BootClockTimer>(delay, std::move(fire));
}

} // namespace quiventra
