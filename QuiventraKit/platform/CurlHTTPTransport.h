#pragma once

#include "QuiventraKit/api/HTTPTransport.h"
#include "QuiventraKit/platform/CurlShare.h"

namespace quiventra {

// Exchanges on curl, one easy handle each, sharing connections, DNS answers and TLS sessions
// through one share handle. No cookies, no cache, no redirects; http and https only, TLS
// verification always on.
class CurlHTTPTransport final : public HTTPTransport {
public:
    HTTPExchange perform(const HTTPRequest& request, const Limits& limits) override;

private:
    CurlShare m_share;
};

} // namespace quiventra
