// Reads arbitrary bytes as a cache file; a snapshot that reads must write out and read back as an
// equal snapshot (a token in clear excepted: it is never written) and write the same bytes again.
#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/engine/cache/CachedVault.h"
#include "QuiventraKit/model/json/JSONCodingError.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CachedVault vault;
    try {
        vault = CachedVault::fromJSON(JSONValue::parse(
            QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
    } catch (const JSONCodingError&) {
        return 0;
    } catch (const WireDecodingError&) {
        return 0;
    }
    vault.sessionToken.reset();
    const QByteArray written = vault.toJSON().serialized();
    try {
        const CachedVault again = CachedVault::fromJSON(JSONValue::parse(written));
        if (!(again == vault) || again.toJSON().serialized() != written)
            std::abort();
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
