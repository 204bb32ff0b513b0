#include "QuiventraKit/platform/BootClockTimerSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quiventra;
using namespace std::chrono_literals;

// Real timers, kept to a few milliseconds.
TEST(BootClockTimer, FiresOnceUnlessCancelledAndMayBeDroppedFromItsCallback) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    BootClockTimerSource source;
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a safety net, never reached when all is well

    int cancelledFired = 0;
    std::unique_ptr<TimerSource::Timer> cancelled = source.startSingleShot(1ms, [&] { ++cancelledFired; });
    cancelled.reset();

    int fired = 0;
    std::unique_ptr<TimerSource::Timer> timer;
    timer = source.startSingleShot(20ms, [&] {
        ++fired;
        timer.reset(); // the owner lets go while the timer is signalling
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
    });
    loop.exec();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelledFired, 0);
    EXPECT_EQ(timer, nullptr);
}
