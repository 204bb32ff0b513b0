#include "QuiventraKit/platform/CurlHTTPTransport.h"

#include "QuiventraKit/platform/CurlTransfer.h"

namespace quiventra {

HTTPExchange CurlHTTPTransport::perform(const HTTPRequest& request, const Limits& limits) {
    return CurlTransfer::run(m_share.handle(), request, limits);
}

} // namespace quiventra
