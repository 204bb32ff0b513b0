#include "QuiventraKit/api/NetworkSession.h"

#include "QuiventraKit/platform/CurlShare.h"
#include "QuiventraKit/platform/CurlTransfer.h"

namespace quiventra {

struct NetworkSession::Share {
    CurlShare curl;
};

NetworkSession::NetworkSession() : NetworkSession(Options{}) {}

NetworkSession::NetworkSession(Options options) : m_options(options), m_share(std::make_unique<Share>()) {}

NetworkSession::~NetworkSession() = default;

HTTPExchange NetworkSession::perform(const HTTPRequest& request, qint64 maxBytes) {
    {
        std::lock_guard lock(m_observerMutex);
        if (m_observer)
            m_observer(request);
    }
    const CurlTransfer::Limits limits{std::max<qint64>(maxBytes, 0), m_options.idleTimeout,
                                      m_options.resourceTimeout};
    return CurlTransfer::run(m_share->curl.handle(), request, limits);
}

void NetworkSession::setRequestObserver(std::function<void(const HTTPRequest&)> observer) {
    std::lock_guard lock(m_observerMutex);
    m_observer = std::move(observer);
}

} // namespace quiventra
