#pragma once

#include "QuiventraKit/api/DeviceType.h"

#include <QString>

// The identity this client signs in with.
namespace quiventra::DeviceInfo {

inline QString name() {
    return QStringLiteral("Quiventra on Mac");
}
inline constexpr DeviceType type = DeviceType::macos;

} // namespace quiventra::DeviceInfo
