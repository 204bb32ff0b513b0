#pragma once

#include "QuiventraKit/security/AutoLockPolicy.h"

#include <QDateTime>
#include <optional>

namespace quiventra {

// Remembers the policy and the last user interaction and answers whether the vault should lock now.
// It holds no timer and reads no clock: every question comes with the current instant.
class AutoLockTracker {
public:
    AutoLockTracker(AutoLockPolicy policy, const QDateTime& now) : m_policy(policy), m_lastActivity(now) {}

    AutoLockPolicy policy() const { return m_policy; }
    void setPolicy(AutoLockPolicy policy) { m_policy = policy; }
    const QDateTime& lastActivity() const { return m_lastActivity; }
    const std::optional<QDateTime>& backgroundedAt() const { return m_backgroundedAt; }

    void noteActivity(const QDateTime& at) { m_lastActivity = at; }
    // Records the moment; true only under onAppClose, where the caller locks at once.
    bool didEnterBackground(const QDateTime& at);
    // The decision of shouldLock(at), taken before the background mark is cleared.
    bool willEnterForeground(const QDateTime& at);
    // Timed policies lock once the idle time reaches the interval; the others never by idle time.
    bool shouldLock(const QDateTime& at) const;
    // Seconds left before a timed policy locks (0 once due); none for the untimed policies.
    std::optional<double> secondsUntilLock(const QDateTime& at) const;

    bool operator==(const AutoLockTracker&) const = default;

private:
    double idleSeconds(const QDateTime& at) const { return m_lastActivity.msecsTo(at) / 1000.0; }

    AutoLockPolicy m_policy;
    QDateTime m_lastActivity;
    std::optional<QDateTime> m_backgroundedAt;
};

} // namespace quiventra
