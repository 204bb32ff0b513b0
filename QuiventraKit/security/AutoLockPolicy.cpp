/*
 * Maps each auto-lock choice to a raw text, a time limit and an English label, and a raw text back
 * to its choice. A new choice needs a case in every switch and an entry in allCases(), the only
 * list fromRawValue() searches.
 */
#include "QuiventraKit/security/AutoLockPolicy.h"

namespace quiventra {

QList<AutoLockPolicy> AutoLockPolicy::allCases() {
    return {oneMinute, fiveMinutes, fifteenMinutes, oneHour, onAppClose, never};
}

std::optional<AutoLockPolicy> AutoLockPolicy::fromRawValue(QStringView rawValue) {
    // Searching through rawValue() keeps both directions in step. The match is exact: "15" gives
    // fifteenMinutes, "015" or "Never" gives nothing.
    for (AutoLockPolicy policy : allCases())
        if (policy.rawValue() == rawValue)
            return policy;
    return std::nullopt;
}

QString AutoLockPolicy::rawValue() const {
    switch (m_value) {
    case oneMinute:
        return QStringLiteral("1");
    case fiveMinutes:
        return QStringLiteral("5");
    case fifteenMinutes:
        return QStringLiteral("15");
    case oneHour:
        return QStringLiteral("60");
    case onAppClose:
        return QStringLiteral("close");
    case never:
        return QStringLiteral("never");
    }
    Q_UNREACHABLE();
    return {};
}

// Counts seconds where rawValue() counts minutes: fifteenMinutes is 900 here and "15" there.
std::optional<qint64> AutoLockPolicy::interval() const {
    switch (m_value) {
    case oneMinute:
        return 60;
    case fiveMinutes:
        return 300;
    case fifteenMinutes:
        return 900;
    case oneHour:
        return 3600;
    // Neither has a time limit, so callers must tell these two apart by the policy itself.
    case onAppClose:
    case never:
        return std::nullopt;
    }
    Q_UNREACHABLE();
    return std::nullopt;
}

QString AutoLockPolicy::displayName() const {
    switch (m_value) {
    case oneMinute:
        return QStringLiteral("After 1 minute");
    case fiveMinutes:
        return QStringLiteral("After 5 minutes");
    case fifteenMinutes:
        return QStringLiteral("After 15 minutes");
    case oneHour:
        return QStringLiteral("After 1 hour");
    case onAppClose:
        return QStringLiteral("When the app closes");
    case never:
        return QStringLiteral("Never");
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace quiventra
