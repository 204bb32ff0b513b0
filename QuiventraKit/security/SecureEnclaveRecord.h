#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace quiventra {

// The record file of a biometric vault key under the enclave key: version, the enclave key's data
// representation, the ephemeral public key and the sealed vault key, each byte string in standard
// base64 with padding.
struct SecureEnclaveRecord {
    static constexpr qint64 currentVersion = 1;

    qint64 version = currentVersion;
    QByteArray enclaveKey;
    QByteArray ephemeralPublicKey;
    QByteArray sealedVaultKey;

    // "biometric-" + the first 16 bytes of SHA-256 of the account id in lower-case hex + ".json".
    static QString fileName(const QString& account);

    QByteArray encoded() const;
    // Nothing when the bytes are no JSON object or a key is missing or of another type; the
    // version is returned as found (the caller checks it).
    static std::optional<SecureEnclaveRecord> decode(const QByteArray& bytes);
    // The enclave key that bytes name, even where the rest does not decode (a damaged record or
    // one of another version); nothing when the key cannot be told.
    static std::optional<QByteArray> enclaveKeyOf(const QByteArray& bytes);
};

} // namespace quiventra
