/*
 * Runs each request on the calling thread and lets close() end them all. perform() registers
 * itself in m_running under the mutex, hands the shared handle to CurlTransfer::run and signs off
 * when it returns. After close(), requests fail as cancelled.
 */
#include "QuiventraKit/platform/CurlHTTPTransport.h"

#include "QuiventraKit/crypto/OpenSslThreadRelease.h"
#include "QuiventraKit/platform/CurlTransfer.h"

namespace quiventra {

namespace {

HTTPExchange failedExchange(QString failure) {
    HTTPExchange exchange;
    exchange.failure = std::move(failure);
    return exchange;
}

} // namespace

CurlHTTPTransport::~CurlHTTPTransport() {
    close();
}

HTTPExchange CurlHTTPTransport::perform(const HTTPRequest& request, const Limits& limits) {
    // curl and its TLS run on OpenSSL, on the pool thread of the request; so does curl's set-up.
    const OpenSslThreadRelease openSslState;
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl)
        return failedExchange(QStringLiteral("The request failed."));
    CURLSH* share = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return failedExchange(CurlTransfer::cancelledFailure());
        if (!m_share)
            m_share = std::make_unique<CurlShare>(*curl);
        share = m_share->handle();
        // Counted under the same lock as the m_closed check, so close() cannot drop the share
        // between the two.
        ++m_running;
    }
    struct Leaving {
        CurlHTTPTransport& transport;
        ~Leaving() {
            {
                std::lock_guard lock(transport.m_mutex);
                --transport.m_running;
            }
            transport.m_idle.notify_all();
        }
    } leaving{*this};
    return CurlTransfer::run(*curl, share, m_cancellation, request, limits);
}

void CurlHTTPTransport::close() {
    std::unique_lock lock(m_mutex);
    m_closed = true;
    m_cancellation.cancel();
    // The wait releases the mutex, which the leaving exchanges need to count themselves out. curl
    // refuses to clean up a share that a handle still uses, so the reset comes after.
    m_idle.wait(lock, [this] { return m_running == 0; });
    m_share.reset();
}

} // namespace quiventra
