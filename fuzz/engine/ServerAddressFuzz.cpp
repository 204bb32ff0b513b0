// Arbitrary text typed as the server address: an accepted address is one the engine may talk to
// (https, or http to this device), and it survives being stored as text and read back, as the cache
// stores it, unchanged and still accepted.
#include "QuiventraKit/engine/ServerAddress.h"

#include <cstdint>
#include <cstdlib>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString typed =
        QString::fromUtf8(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const std::optional<QUrl> url = ServerAddress::parseServerURL(typed, false);
    const std::optional<QString> problem = ServerAddress::serverAddressProblem(typed);
    if (url.has_value() == problem.has_value())
        std::abort();
    if (!url)
        return 0;
    const QString scheme = url->scheme();
    if (!(scheme == u"https" || (scheme == u"http" && ServerAddress::isLoopbackHost(url->host()))))
        std::abort();
    const QUrl stored(url->toString(), QUrl::StrictMode);
    if (!stored.isValid() || stored != *url || !ServerAddress::isAllowedServerURL(stored, false))
        std::abort();
    return 0;
}
