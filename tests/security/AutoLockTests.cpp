/*
 * Checks the auto-lock policies and the tracker that decides from them when to lock. The policies
 * are held against a table of raw values, intervals and names. The tracker gets the current time
 * with each call, so the tests pass made-up moments counted from one fixed start and never wait.
 */
#include "QuiventraKit/security/AutoLockTracker.h"

#include <gtest/gtest.h>

using namespace quiventra;

namespace {

const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
// Moments are given in seconds after t0 and kept in milliseconds, fine enough to stand just short
// of a limit, as with 59.999.
QDateTime at(double seconds) {
    return t0.addMSecs(static_cast<qint64>(seconds * 1000));
}

} // namespace

TEST(AutoLockPolicy, HasItsRawValuesIntervalsAndNames) {
    struct Row {
        AutoLockPolicy policy;
        const char* raw;
        std::optional<qint64> interval;
        const char* name;
    };
    // Raw values count minutes but intervals count seconds, so "15" goes with 900. The rows are
    // also in the order allCases() must have.
    const Row rows[] = {
        {AutoLockPolicy::oneMinute, "1", 60, "After 1 minute"},
        {AutoLockPolicy::fiveMinutes, "5", 300, "After 5 minutes"},
        {AutoLockPolicy::fifteenMinutes, "15", 900, "After 15 minutes"},
        {AutoLockPolicy::oneHour, "60", 3600, "After 1 hour"},
        {AutoLockPolicy::onAppClose, "close", std::nullopt, "When the app closes"},
        {AutoLockPolicy::never, "never", std::nullopt, "Never"},
    };
    QList<AutoLockPolicy> order;
    for (const Row& row : rows) {
        order.append(row.policy);
        EXPECT_EQ(row.policy.rawValue(), QLatin1String(row.raw));
        EXPECT_EQ(row.policy.id(), QLatin1String(row.raw));
        EXPECT_EQ(row.policy.interval(), row.interval) << row.raw;
        EXPECT_EQ(row.policy.displayName(), QLatin1String(row.name));
        // Closing the app is not the only trigger for onAppClose: it locks with the device too,
        // and never is the sole exception.
        EXPECT_EQ(row.policy.locksWhenDeviceLocks(), row.policy != AutoLockPolicy::never);
        EXPECT_EQ(AutoLockPolicy::fromRawValue(QString::fromLatin1(row.raw)), row.policy);
    }
    EXPECT_EQ(AutoLockPolicy::allCases(), order);
    EXPECT_EQ(AutoLockPolicy::defaultPolicy(), AutoLockPolicy::fifteenMinutes);
}

TEST(AutoLockPolicy, ReadsOnlyExactRawValues) {
    // Near misses: nothing is trimmed, letter case counts, "900" is an interval and not a raw
    // value, and "30" is a number of minutes without a policy.
    for (const char* text : {"15 ", " 15", "900", "", "Close", "NEVER", "30", "1.0"})
        EXPECT_EQ(AutoLockPolicy::fromRawValue(QString::fromLatin1(text)), std::nullopt)
            << '"' << text << '"';
}

TEST(AutoLockTracker, TimedPoliciesLockWhenIdleReachesTheInterval) {
    AutoLockTracker minute(AutoLockPolicy::oneMinute, t0);
    EXPECT_FALSE(minute.shouldLock(at(59.999)));
    // The limit itself already locks: 60 s idle is enough.
    EXPECT_TRUE(minute.shouldLock(at(60)));
    EXPECT_EQ(minute.secondsUntilLock(at(45)), 15.0);
    // At 90 s the lock is 30 s overdue, and the time left stops at zero instead of going negative.
    EXPECT_EQ(minute.secondsUntilLock(at(90)), 0.0);

    AutoLockTracker hour(AutoLockPolicy::oneHour, t0);
    // The raw value "60" means minutes, so 60 seconds must not lock here.
    EXPECT_FALSE(hour.shouldLock(at(60)));
    EXPECT_FALSE(hour.shouldLock(at(3599)));
    EXPECT_TRUE(hour.shouldLock(at(3600)));

    // Activity restarts the idle clock; a clock that went backwards never locks.
    minute.noteActivity(at(50));
    // Activity at 50 s moves the limit to 110 s. At 100 s only 50 s were idle, and 20 s lies
    // before the activity, so more than a full interval is left.
    EXPECT_FALSE(minute.shouldLock(at(100)));
    EXPECT_TRUE(minute.shouldLock(at(110)));
    EXPECT_FALSE(minute.shouldLock(at(20)));
    EXPECT_GT(*minute.secondsUntilLock(at(20)), 60.0);
}

TEST(AutoLockTracker, UntimedPoliciesNeverLockByIdleTime) {
    AutoLockTracker close(AutoLockPolicy::onAppClose, t0);
    AutoLockTracker never(AutoLockPolicy::never, t0);
    const QDateTime later = at(10 * 365 * 86400.0);
    for (AutoLockTracker* tracker : {&close, &never}) {
        EXPECT_FALSE(tracker->shouldLock(later));
        EXPECT_EQ(tracker->secondsUntilLock(later), std::nullopt);
        EXPECT_FALSE(tracker->willEnterForeground(later));
    }
    // Going to the background is what tells onAppClose to lock, by the returned true.
    EXPECT_TRUE(close.didEnterBackground(later));
    EXPECT_FALSE(never.didEnterBackground(later));
}

TEST(AutoLockTracker, BackgroundIsRecordedAndClearedWithoutChangingDecisions) {
    for (AutoLockPolicy policy : AutoLockPolicy::allCases()) {
        AutoLockTracker tracker(policy, t0);
        // A copy from before the background mark, used to show that coming back restores the
        // tracker fully.
        const AutoLockTracker fresh = tracker;
        // Differs by policy: 120 s idle is past one minute but short of five. The background visit
        // must leave this answer as it is.
        const bool expected = tracker.shouldLock(at(120));
        EXPECT_EQ(tracker.didEnterBackground(at(5)), policy == AutoLockPolicy::onAppClose);
        EXPECT_EQ(tracker.backgroundedAt(), at(5));
        EXPECT_NE(tracker, fresh); // differ only in the background mark
        EXPECT_EQ(tracker.shouldLock(at(120)), expected);
        EXPECT_EQ(tracker.willEnterForeground(at(120)), expected) << policy.rawValue().toStdString();
        EXPECT_EQ(tracker.backgroundedAt(), std::nullopt);
        EXPECT_EQ(tracker, fresh);
    }
}
