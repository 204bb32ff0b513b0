#pragma once

#include <QString>

namespace quiventra {

// The kind of biometric check a device offers. On Linux the check is the system's own
// authentication prompt, reported as touchID.
enum class BiometricKind { faceID, touchID, opticID };

QString displayName(BiometricKind kind);
QString systemImage(BiometricKind kind); // symbol name

} // namespace quiventra
