/*
 * Translates device kinds and registration modes to and from their wire names. Both directions use
 * the position in a name table as the enum's number, so the tables and enums must stay in the same
 * order.
 */
#include "QuiventraKit/api/DeviceType.h"

#include "QuiventraKit/api/SignupPolicy.h"

#include <array>

namespace quiventra {

namespace {
constexpr std::array<const char16_t*, 5> deviceTypeNames{u"web", u"extension", u"ios", u"macos", u"cli"};
constexpr std::array<const char16_t*, 3> registrationNames{u"open", u"invite", u"closed"};
} // namespace

// The match is exact and case-sensitive: "ios" is found at index 2 and gives DeviceType::ios,
// while "iOS" gives no value.
std::optional<DeviceType> DeviceTypes::fromRawValue(const QString& raw) {
    for (size_t i = 0; i < deviceTypeNames.size(); ++i)
        if (raw == QStringView(deviceTypeNames[i]))
            return DeviceType(i);
    return std::nullopt;
}

QString DeviceTypes::rawValue(DeviceType type) {
    return QString::fromUtf16(deviceTypeNames[size_t(type)]);
}

std::optional<RegistrationMode> RegistrationModes::fromRawValue(const QString& raw) {
    for (size_t i = 0; i < registrationNames.size(); ++i)
        if (raw == QStringView(registrationNames[i]))
            return RegistrationMode(i);
    return std::nullopt;
}

QString RegistrationModes::rawValue(RegistrationMode mode) {
    return QString::fromUtf16(registrationNames[size_t(mode)]);
}

} // namespace quiventra
