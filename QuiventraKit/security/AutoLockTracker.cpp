/*
 * Compares the seconds since the last noted activity with the policy's interval; the background
 * mark is stored and cleared but takes no part in the decision.
 */
#include "QuiventraKit/security/AutoLockTracker.h"

namespace quiventra {

bool AutoLockTracker::didEnterBackground(const QDateTime& at) {
    m_backgroundedAt = at;
    return m_policy == AutoLockPolicy::onAppClose;
}

bool AutoLockTracker::willEnterForeground(const QDateTime& at) {
    const bool lock = shouldLock(at);
    m_backgroundedAt.reset();
    return lock;
}

bool AutoLockTracker::shouldLock(const QDateTime& at) const {
    const std::optional<qint64> interval = m_policy.interval();
    // With an interval of 300 seconds, 299.999 idle seconds do not lock and 300.0 do.
    return interval && idleSeconds(at) >= static_cast<double>(*interval);
}

std::optional<double> AutoLockTracker::secondsUntilLock(const QDateTime& at) const {
    const std::optional<qint64> interval = m_policy.interval();
    if (!interval)
        return std::nullopt;
    const double left = static_cast<double>(*interval) - idleSeconds(at);
    return left >= 0 ? left : 0.0;
}

} // namespace quiventra
