// Feeds arbitrary texts to the web-address parser: whatever parses must have a canonical form that
// parses to itself and matches itself exactly.
#include "QuiventraKit/tools/URLMatching.h"
#include "QuiventraKit/tools/WebAddress.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto address = WebAddress::parse(text);
    if (!address)
        return 0;
    if (address->port && (*address->port < 0 || *address->port > 65535))
        std::abort();
    const auto site = address->site();
    if (URLMatching::matchKind(*address, *address, site) != LoginMatchKind::exactHost)
        std::abort();
    const auto reparsed = WebAddress::parse(address->host);
    if (!reparsed || reparsed->host != address->host)
        std::abort();
    return 0;
}
