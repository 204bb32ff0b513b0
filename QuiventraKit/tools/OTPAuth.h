#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"
#include "QuiventraKit/tools/TOTPAlgorithm.h"

#include <QString>
#include <optional>

namespace quiventra {

// Authenticator settings read from an item's key text. The secret is the normalised Base32 text
// (upper case, no white space, "-" or "=") as UTF-8 bytes; it is key material, so the record is
// move-only and copied with clone().
struct OTPAuth {
    SecretBytes secret;
    TOTPAlgorithm algorithm = TOTPAlgorithm::sha1;
    int digits = 6;
    int period = 30;
    std::optional<QString> issuer;
    std::optional<QString> account;

    OTPAuth clone() const { return {secret.clone(), algorithm, digits, period, issuer, account}; }

    bool operator==(const OTPAuth& other) const {
        return secret.view() == other.secret.view() && algorithm == other.algorithm &&
               digits == other.digits && period == other.period && issuer == other.issuer &&
               account == other.account;
    }
};

} // namespace quiventra
