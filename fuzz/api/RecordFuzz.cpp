// Wire records: the first byte picks the reader, the rest is the reply body. Records that read must
// write back (account, rows, key-derivation settings) to the same value; what sign-in takes from a
// pre-login reply goes through the checks sign-in applies.
#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/api/KdfParamsJSON.h"
#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

namespace {

// Compares values, not text, so spacing in the input does not matter. The row goes through
// serialized text and the parser, not just through a JSONValue in memory.
void roundTrip(const Row& row) {
    if (Row::fromJSON(JSONValue::parse(row.toJSON().serialized())) != row)
        std::abort();
}

void checkAccount(const Account& account) {
    if (Account::fromJSON(JSONValue::parse(account.toJSON().serialized())) != account)
        std::abort();
}

void checkPrelogin(const PreloginResponse& prelogin) {
    if (KdfParamsJSON::read(JSONValue::parse(KdfParamsJSON::write(prelogin.kdf).serialized())) !=
        prelogin.kdf)
        std::abort();
    // Refused settings are a valid outcome. The salt has a try of its own below, so it is checked
    // even when the settings are refused.
    try {
        VaultCrypto::assertKdfAllowed(prelogin.kdf);
    } catch (const CryptoError&) {
    }
    try {
        // A salt that does not decode is refused with CryptoError; one that does must be the only
        // spelling of its bytes. "AB" leaves spare bits set after its one byte: a decoder that
        // ignored them would give the byte of "AA", and encoding it again would not match.
        if (Base64URL::encode(Base64URL::decode(prelogin.salt)) != prelogin.salt)
            std::abort(); // one text for each salt
    } catch (const CryptoError&) {
    }
}

void read(uint8_t which, const JSONValue& value) {
    // Folds the byte onto eleven readers: 0 to 9 have a case and 10 goes to the default, so 21
    // reads a sign-up policy.
    switch (which % 11) {
    case 0: {
        const SyncResponse page = SyncResponse::fromJSON(value);
        for (const QList<Row>* rows : {&page.items, &page.folders, &page.vaults})
            for (const Row& row : *rows)
                roundTrip(row);
        break;
    }
    case 1:
        checkAccount(Account::fromJSON(value));
        break;
    case 2:
        Wire::requiredList<Device>(Wire::object(value), "devices", &Device::fromJSON);
        break;
    case 3:
        // The result depends on the clock and is dropped; the call only has to cope with whatever
        // dates the reader let in.
        for (const AgentSummary& agent :
             Wire::requiredList<AgentSummary>(Wire::object(value), "agents", &AgentSummary::fromJSON))
            agent.isExpired(QDateTime::currentDateTimeUtc());
        break;
    case 4: {
        const EmailVerificationChallenge challenge = EmailVerificationChallenge::fromJSON(value);
        if (challenge.resendAfterSeconds < 0 || challenge.resendAfterSeconds > 86400)
            std::abort();
        break;
    }
    case 5: {
        const ResendVerificationResponse resend = ResendVerificationResponse::fromJSON(value);
        // Both waits keep the same range, 0 to 86400 seconds.
        for (qint64 seconds : {resend.resendAfterSeconds, resend.expiresInSeconds})
            if (seconds < 0 || seconds > 86400)
                std::abort();
        break;
    }
    case 6:
        // Only the account is written back and compared; the rest of the reply just has to be
        // read.
        checkAccount(LoginResponse::fromJSON(value).account);
        break;
    case 7:
        checkPrelogin(PreloginResponse::fromJSON(value));
        break;
    case 8:
        RegisterResponse::fromJSON(value);
        break;
    case 9:
        TwoFactorSetup::fromJSON(value);
        break;
    default: {
        const SignupPolicy policy = SignupPolicy::fromJSON(value);
        // The mode must come back from its own raw value unchanged.
        if (RegistrationModes::fromRawValue(RegistrationModes::rawValue(policy.registration)) !=
            policy.registration)
            std::abort();
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // These two exceptions are how the parser and the readers refuse a body, so they end the run
    // normally; another type would escape and fail it. A lone first byte passes an empty body to
    // the parser.
    try {
        read(data[0],
             JSONValue::parse(QByteArrayView(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))));
    } catch (const WireDecodingError&) {
    } catch (const JSONCodingError&) {
    }
    return 0;
}
