#pragma once

#include "QuiventraKit/api/HTTPRequest.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace quiventra {

// The network session every request of the engine goes through: a curl share handle that pools
// connections, DNS answers and TLS sessions across the worker threads. It keeps no cookies and no
// cache, follows no redirect and speaks only http and https with TLS verification on.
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

    NetworkSession();
    explicit NetworkSession(Options options);
    ~NetworkSession();
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    const Options& options() const { return m_options; }

    // Runs one exchange on the calling thread (a worker thread, never the GUI thread); never throws.
    // maxBytes is the largest body accepted; it is counted as the body arrives.
    HTTPExchange perform(const HTTPRequest& request, qint64 maxBytes);

    // Sees every request just before it is sent. Lets tests read what the network layer was given.
    void setRequestObserver(std::function<void(const HTTPRequest&)> observer);

private:
    struct Share;
    Options m_options;
    std::unique_ptr<Share> m_share;
    std::mutex m_observerMutex;
    std::function<void(const HTTPRequest&)> m_observer;
};

} // namespace quiventra
