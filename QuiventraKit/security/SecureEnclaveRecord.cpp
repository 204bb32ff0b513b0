/*
 * Converts between a SecureEnclaveRecord and its JSON bytes, and derives the record's file name
 * from the account. decode wants all four fields, while enclaveKeyOf gets by with one, so that the
 * enclave key of a damaged record can still be found and deleted. Both go through parsedObject and
 * enclaveKeyIn and therefore agree on what a valid handle is.
 */
#include "QuiventraKit/security/SecureEnclaveRecord.h"

#include "QuiventraKit/crypto/Hex.h"
#include "QuiventraKit/model/json/JSONCodingError.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QCryptographicHash>

namespace quiventra {
namespace {

// Standard base64 with "=" padding, strictly.
std::optional<QByteArray> decodeBase64(const std::optional<QString>& text) {
    // Qt's decoder also takes text without padding, so the length is tested here: "QUI=" gives the
    // two bytes "AB", "QUI" gives nothing. Empty text passes and gives an empty byte array, not
    // nothing.
    if (!text || text->size() % 4 != 0)
        return std::nullopt;
    // Tested before toLatin1, whose result is undefined for characters outside Latin-1.
    for (const QChar c : *text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    // Without the abort option the decoder would skip invalid characters and return the rest.
    auto result = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

QString encodeBase64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<JSONObject> parsedObject(const QByteArray& bytes) {
    try {
        return JSONValue::parseObject(bytes);
    } catch (const JSONCodingError&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> enclaveKeyIn(const JSONObject& object) {
    return decodeBase64(object.stringValue(QStringLiteral("enclaveKey")));
}

} // namespace

QString SecureEnclaveRecord::fileName(const QString& account) {
    // The name has 47 characters for any account text: 10 for the prefix, 32 hex digits and 5 for
    // the suffix. Characters such as "/" in an account never reach the path.
    const QByteArray digest = QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("biometric-") + Hex::encode(digest.first(16)) + QStringLiteral(".json");
}

QByteArray SecureEnclaveRecord::encoded() const {
    const JSONObject object{
        {QStringLiteral("v"), JSONValue(version)},
        {QStringLiteral("enclaveKey"), JSONValue(encodeBase64(enclaveKey))},
        {QStringLiteral("ephemeralPublicKey"), JSONValue(encodeBase64(ephemeralPublicKey))},
        {QStringLiteral("sealedVaultKey"), JSONValue(encodeBase64(sealedVaultKey))},
    };
    return JSONValue(object).serialized();
}

std::optional<SecureEnclaveRecord> SecureEnclaveRecord::decode(const QByteArray& bytes) {
    const std::optional<JSONObject> parsed = parsedObject(bytes);
    if (!parsed)
        return std::nullopt;
    const JSONObject& object = *parsed;
    const auto version = object.intValue(QStringLiteral("v"));
    const auto enclaveKey = enclaveKeyIn(object);
    const auto ephemeralPublicKey = decodeBase64(object.stringValue(QStringLiteral("ephemeralPublicKey")));
    const auto sealedVaultKey = decodeBase64(object.stringValue(QStringLiteral("sealedVaultKey")));
    if (!version || !enclaveKey || !ephemeralPublicKey || !sealedVaultKey)
        return std::nullopt;
    return SecureEnclaveRecord{*version, *enclaveKey, *ephemeralPublicKey, *sealedVaultKey};
}

std::optional<QByteArray> SecureEnclaveRecord::enclaveKeyOf(const QByteArray& bytes) {
    const std::optional<JSONObject> object = parsedObject(bytes);
    // {"v":2,"enclaveKey":"QUI="} still yields its key here, although decode rejects it for the
    // two missing fields.
    return object ? enclaveKeyIn(*object) : std::nullopt;
}

} // namespace quiventra
