#pragma once

#include "QuiventraKit/security/BiometricAvailability.h"

#include <QString>

namespace quiventra {

// Which biometric row the security settings show, and its texts. The check is always the system's
// own authentication here, whatever kind the key store reports.
struct BiometricUnlockRow {
    enum class Kind { toggle, notSetUp, notAvailable };

    Kind kind;
    QString label;
    QString systemImage;
    // The value of a labelled row; empty for the switch.
    QString value;

    // The switch while available, "Not set up" while nothing is enrolled, else "Not available".
    static Kind kindFor(const BiometricAvailability& availability);
    static BiometricUnlockRow of(Kind kind);
    // The section's footer: where the key lives and how long copied secrets stay.
    static QString explanation();
    // Beside "Not available": what the unlock lacks on this machine.
    static QString unavailableReason();
};

} // namespace quiventra
