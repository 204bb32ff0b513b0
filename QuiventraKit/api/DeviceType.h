#pragma once

#include <QString>

#include <optional>

namespace quiventra {

// The device kind sent at sign-in; this client is always macos (the server has no Linux kind).
enum class DeviceType { web, extension, ios, macos, cli };

namespace DeviceTypes {
std::optional<DeviceType> fromRawValue(const QString& raw);
QString rawValue(DeviceType type);
} // namespace DeviceTypes

} // namespace quiventra
