#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"

#include <QByteArrayView>

namespace quiventra::Base32 {

// The RFC 4648 alphabet, upper case only.
inline constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Decodes unpadded upper-case Base32; leftover bits at the end are dropped. Throws
// TOTPError::invalidSecret for an empty text, a byte outside the alphabet, or no output byte.
SecretBytes decode(QByteArrayView text);

} // namespace quiventra::Base32
