#pragma once

#include "QuiventraKit/api/DeviceType.h"

#include <QString>

// The identity this client signs in with. The name says Linux; the kind stays macos, the desktop kind
// the server knows (its kinds have no Linux entry).
namespace quiventra::DeviceInfo {

inline QString name() {
    return QStringLiteral("Quiventra on Linux");
}
inline constexpr DeviceType type = DeviceType::macos;

} // namespace quiventra::DeviceInfo
