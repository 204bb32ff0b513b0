#pragma once

#include "QuiventraKit/api/HTTPRequest.h"

#include <chrono>

namespace quiventra {

// The network under a NetworkSession: one exchange at a time per calling thread, many threads at
// once. The live one is curl's (platform/CurlHTTPTransport); tests of the API client run it
// against the local server.
class HTTPTransport {
public:
    struct Limits {
        qint64 maxBytes = 0; // never below 0
        std::chrono::milliseconds idleTimeout{20000};
        std::chrono::milliseconds totalTimeout{60000};
    };

    virtual ~HTTPTransport() = default;

    // One exchange, blocking the calling thread (a worker thread, never the GUI thread); never
    // throws. Redirects are refused (a 3xx stops the exchange once its headers are in), the body is
    // counted as it arrives and the exchange stops at the first byte over the limit, or before any
    // byte when the declared length is already over it.
    virtual HTTPExchange perform(const HTTPRequest& request, const Limits& limits) = 0;

    // Ends every running exchange at once (each fails) and fails every later one at once; returns
    // when no exchange is left inside, so that the transport and the library under it may go.
    virtual void close() = 0;
};

} // namespace quiventra
