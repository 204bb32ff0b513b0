// Wire records: the first byte picks the reader, the rest is the reply body. Records that read must
// write back (account and rows) to the same value.
#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/model/JSONCodingError.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

namespace {

void roundTrip(const Row& row) {
    if (Row::fromJSON(JSONValue::parse(row.toJSON().serialized())) != row)
        std::abort();
}

void read(uint8_t which, const JSONValue& value) {
    switch (which % 6) {
    case 0: {
        const SyncResponse page = SyncResponse::fromJSON(value);
        for (const QList<Row>* rows : {&page.items, &page.folders, &page.vaults})
            for (const Row& row : *rows)
                roundTrip(row);
        break;
    }
    case 1: {
        const Account account = Account::fromJSON(value);
        if (Account::fromJSON(JSONValue::parse(account.toJSON().serialized())) != account)
            std::abort();
        break;
    }
    case 2:
        Wire::requiredList<Device>(Wire::object(value), "devices", &Device::fromJSON);
        break;
    case 3:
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
    default: {
        const ResendVerificationResponse resend = ResendVerificationResponse::fromJSON(value);
        for (qint64 seconds : {resend.resendAfterSeconds, resend.expiresInSeconds})
            if (seconds < 0 || seconds > 86400)
                std::abort();
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    try {
        read(data[0],
             JSONValue::parse(QByteArrayView(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))));
    } catch (const WireDecodingError&) {
    } catch (const JSONCodingError&) {
    }
    return 0;
}
