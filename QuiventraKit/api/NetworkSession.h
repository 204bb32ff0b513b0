#pragma once

#include "QuiventraKit/api/HTTPTransport.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace quiventra {

// The network session every request of the engine goes through: its transport (the live one pools
// connections, DNS answers and TLS sessions across the worker threads, keeps no cookies and no
// cache, follows no redirect and speaks only http and https with TLS verification on), with the
// time-outs and the clock of its options.
class NetworkSession {
public:
    struct Options {
        // No progress for this long ends an exchange (also while connecting).
        std::chrono::milliseconds idleTimeout{20000};
        // Cap on one whole exchange, body included, whatever the request's own time-out.
        std::chrono::milliseconds resourceTimeout{60000};
        // "Now" for reading Retry-After dates.
        std::function<QDateTime()> clock = [] {
            return QDateTime::currentDateTimeUtc();
        };
    };

    explicit NetworkSession(std::shared_ptr<HTTPTransport> transport);
    NetworkSession(std::shared_ptr<HTTPTransport> transport, Options options);
    ~NetworkSession();
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    const Options& options() const { return m_options; }

    // Runs one exchange on the calling thread (a worker thread, never the GUI thread); never throws.
    // maxBytes is the largest body accepted; it is counted as the body arrives.
    HTTPExchange perform(const HTTPRequest& request, qint64 maxBytes);

    // Ends the running exchanges and refuses new ones, as HTTPTransport::close does: the owner of the
    // session calls it as it goes, so that no exchange outlives it.
    void close();

    // Sees every request just before it is sent. Lets tests read what the network layer was given.
    void setRequestObserver(std::function<void(const HTTPRequest&)> observer);

private:
    Options m_options;
    std::shared_ptr<HTTPTransport> m_transport;
    std::mutex m_observerMutex;
    std::function<void(const HTTPRequest&)> m_observer;
};

} // namespace quiventra
