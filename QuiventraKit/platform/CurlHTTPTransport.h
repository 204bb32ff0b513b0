#pragma once

#include "QuiventraKit/api/HTTPTransport.h"
#include "QuiventraKit/platform/CurlShare.h"

#include <memory>
#include <mutex>

namespace quiventra {

// Exchanges on curl, one easy handle each, sharing connections, DNS answers and TLS sessions
// through one share handle. No cookies, no cache, no redirects; http and https only, TLS
// verification always on. curl is loaded with the first exchange (CurlLibrary); where it cannot
// be, every exchange fails.
class CurlHTTPTransport final : public HTTPTransport {
public:
    HTTPExchange perform(const HTTPRequest& request, const Limits& limits) override;

private:
    std::once_flag m_shareMade;
    std::unique_ptr<CurlShare> m_share; // with the first exchange
};

} // namespace quiventra
