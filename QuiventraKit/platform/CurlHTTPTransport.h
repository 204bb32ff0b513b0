#pragma once

#include "QuiventraKit/api/HTTPTransport.h"
#include "QuiventraKit/platform/CurlCancellation.h"
#include "QuiventraKit/platform/CurlShare.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace quiventra {

// Exchanges on curl, one easy handle each, sharing connections, DNS answers and TLS sessions
// through one share handle. No cookies, no cache, no redirects; http and https only, TLS
// verification always on. curl is loaded with the first exchange (CurlLibrary); where it cannot
// be, every exchange fails.
class CurlHTTPTransport final : public HTTPTransport {
public:
    ~CurlHTTPTransport() override;

    HTTPExchange perform(const HTTPRequest& request, const Limits& limits) override;
    // Cancels the running exchanges, waits until each has left curl, then drops the share handle
    // on this thread.
    void close() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_running = 0;
    bool m_closed = false;
    CurlCancellation m_cancellation;    // before the share: the share's cache closes its sockets
    std::unique_ptr<CurlShare> m_share; // with the first exchange, until closed
};

} // namespace quiventra
