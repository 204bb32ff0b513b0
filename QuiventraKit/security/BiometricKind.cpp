/*
 * Gives each biometric kind its label and its symbol name. A new kind needs a case in both
 * switches; a value that is no enumerator gets a null string.
 */
#include "QuiventraKit/security/BiometricKind.h"

namespace quiventra {

QString displayName(BiometricKind kind) {
    switch (kind) {
    case BiometricKind::faceID:
        return QStringLiteral("Face ID");
    case BiometricKind::touchID:
        return QStringLiteral("Touch ID");
    case BiometricKind::opticID:
        return QStringLiteral("Optic ID");
    }
    return {};
}

QString systemImage(BiometricKind kind) {
    switch (kind) {
    case BiometricKind::faceID:
        return QStringLiteral("faceid");
    case BiometricKind::touchID:
        return QStringLiteral("touchid");
    case BiometricKind::opticID:
        return QStringLiteral("opticid");
    }
    return {};
}

} // namespace quiventra
