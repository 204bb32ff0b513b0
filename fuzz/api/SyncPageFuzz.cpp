// A sync reply read straight into its rows: whatever that reader vouches for must be the page the
// common reading (SyncResponse::fromJSON over JSONValue::parseShared) gives for the same bytes.
#include "QuiventraKit/api/SyncPageReader.h"
#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/model/json/JSONCodingError.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<SyncResponse> straight = SyncPageReader::read(body);
    if (!straight)
        return 0;
    try {
        if (SyncResponse::fromJSON(JSONValue::parseShared(body)) != *straight)
            std::abort();
    } catch (const WireDecodingError&) {
        std::abort();
    } catch (const JSONCodingError&) {
        std::abort();
    }
    return 0;
}
