/*
 * Maps what the key store reports about biometrics to one of three row kinds, and each kind to its
 * label, icon and value. The two steps are separate, so a row can be made for a kind without any
 * availability at hand. The label and the footer take the method's name from BiometryLabel, which
 * keeps their wording the same.
 */
#include "App/screens/settings/BiometricUnlockRow.h"

#include "App/model/BiometryLabel.h"

namespace quiventra {

BiometricUnlockRow::Kind BiometricUnlockRow::kindFor(const BiometricAvailability& availability) {
    switch (availability.which()) {
    case BiometricAvailability::Case::available:
        return Kind::toggle;
    case BiometricAvailability::Case::notEnrolled:
        return Kind::notSetUp;
    case BiometricAvailability::Case::unavailable:
        // Leaves the switch so that this case and any value outside the enum share the "not
        // available" result.
        break;
    }
    return Kind::notAvailable;
}

BiometricUnlockRow BiometricUnlockRow::of(Kind kind) {
    const QString unlockWith = QStringLiteral("Unlock with ") + BiometryLabel::name();
    switch (kind) {
    case Kind::toggle:
        return {kind, unlockWith, BiometryLabel::systemImage(), QString()};
    case Kind::notSetUp:
        // The label still names the method; only the filled value sets this row apart from the
        // switch, whose value is empty.
        return {kind, unlockWith, BiometryLabel::systemImage(), QStringLiteral("Not set up")};
    case Kind::notAvailable:
        break;
    }
    // Uses a general label, since there is no usable method to name.
    return {Kind::notAvailable, QStringLiteral("Biometric unlock"), BiometryLabel::systemImage(),
            QStringLiteral("Not available")};
}

QString BiometricUnlockRow::explanation() {
    const QString name = BiometryLabel::name();
    return QStringLiteral("With ") + name +
           QStringLiteral(" on, the key that opens your vault key is held by a system helper on this device "
                          "and used only after a successful ") +
           name +
           QStringLiteral(
               " check. It is never synced. Copied secrets are cleared from the clipboard after 30 "
               "seconds.");
}

QString BiometricUnlockRow::unavailableReason() {
    return QStringLiteral(
        "The helper quiventra-enclave is not installed, or the system bus or Polkit is missing.");
}

} // namespace quiventra
