#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace quiventra {

// When an unlocked vault locks itself. The raw value is what the settings store under "autoLock";
// timed policies count minutes there, while interval() counts seconds.
class AutoLockPolicy {
public:
    enum Value { oneMinute, fiveMinutes, fifteenMinutes, oneHour, onAppClose, never };

    constexpr AutoLockPolicy(Value value = fifteenMinutes) noexcept : m_value(value) {}

    static constexpr AutoLockPolicy defaultPolicy() noexcept { return fifteenMinutes; }
    static QList<AutoLockPolicy> allCases();
    // Exact, case-sensitive match of a raw value; anything else gives no policy.
    static std::optional<AutoLockPolicy> fromRawValue(QStringView rawValue);

    constexpr Value value() const noexcept { return m_value; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    std::optional<qint64> interval() const; // seconds; none for onAppClose and never
    QString displayName() const;
    bool locksWhenDeviceLocks() const noexcept { return m_value != never; }

    constexpr bool operator==(const AutoLockPolicy&) const noexcept = default;

private:
    Value m_value;
};

inline size_t qHash(AutoLockPolicy policy, size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(policy.value()), seed);
}

} // namespace quiventra

template <> struct std::hash<quiventra::AutoLockPolicy> {
    size_t operator()(quiventra::AutoLockPolicy policy) const noexcept {
        return std::hash<int>()(static_cast<int>(policy.value()));
    }
};
