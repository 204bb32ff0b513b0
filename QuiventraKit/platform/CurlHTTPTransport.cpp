#include "QuiventraKit/platform/CurlHTTPTransport.h"

#include "QuiventraKit/platform/CurlTransfer.h"

namespace quiventra {

HTTPExchange CurlHTTPTransport::perform(const HTTPRequest& request, const Limits& limits) {
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) {
        HTTPExchange exchange;
        exchange.failure = QStringLiteral("The request failed.");
        return exchange;
    }
    std::call_once(m_shareMade, [this, curl] { m_share = std::make_unique<CurlShare>(*curl); });
    return CurlTransfer::run(*curl, m_share->handle(), request, limits);
}

} // namespace quiventra
