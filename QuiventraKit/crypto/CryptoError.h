/*
 * Defines an exception that carries a machine-readable code beside its user text, which is derived
 * from that code alone.
 */
#pragma once

#include "QuiventraKit/model/LocalizedError.h"

namespace quiventra {

// Failures of key derivation, sealing, opening and the byte-text codecs.
class CryptoError : public LocalizedError {
public:
    enum class Code {
        invalidEnvelope,
        decryptionFailed,
        invalidKey,
        invalidSalt,
        invalidNonce,
        invalidEncoding,
        kdfDowngrade,
        unsupportedKdf,
        kdfFailed,
        encryptionFailed,
    };

    explicit CryptoError(Code code);

    Code code() const noexcept { return m_code; }
    // Comparing codes is enough, as equal codes were given the same text.
    bool operator==(const CryptoError& other) const noexcept { return m_code == other.m_code; }

    static QString userText(Code code);

private:
    Code m_code;
};

} // namespace quiventra
