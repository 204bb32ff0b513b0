/*
 * Passes requests to the shared transport with the session's limits, after showing each to the
 * observer if one is set.
 */
#include "QuiventraKit/api/NetworkSession.h"

#include "QuiventraKit/model/PoolThreadWait.h"

namespace quiventra {

NetworkSession::NetworkSession(std::shared_ptr<HTTPTransport> transport)
    : NetworkSession(std::move(transport), Options{}) {}

NetworkSession::NetworkSession(std::shared_ptr<HTTPTransport> transport, Options options)
    : m_options(std::move(options)), m_transport(std::move(transport)) {}

// Does not end running exchanges; that is what close is for.
NetworkSession::~NetworkSession() = default;

HTTPExchange NetworkSession::perform(const HTTPRequest& request, qint64 maxBytes) {
    {
        // Held only while the observer runs, so a slow exchange doesn't block other threads. The
        // observer must not call setRequestObserver, which takes the same mutex.
        std::lock_guard lock(m_observerMutex);
        if (m_observer)
            m_observer(request);
    }
    // A negative maxBytes becomes 0, as Limits requires.
    const HTTPTransport::Limits limits{std::max<qint64>(maxBytes, 0), m_options.idleTimeout,
                                       m_options.resourceTimeout};
    const PoolThreadWait waiting; // an exchange may wait on the server for a minute
    return m_transport->perform(request, limits);
}

void NetworkSession::close() {
    m_transport->close();
}

void NetworkSession::setRequestObserver(std::function<void(const HTTPRequest&)> observer) {
    std::lock_guard lock(m_observerMutex);
    m_observer = std::move(observer);
}

} // namespace quiventra
