#pragma once

#include "QuiventraKit/api/HTTPRequest.h"

#include <curl/curl.h>

#include <chrono>

namespace quiventra::CurlTransfer {

struct Limits {
    qint64 maxBytes = 0; // never below 0
    std::chrono::milliseconds idleTimeout{20000};
    std::chrono::milliseconds totalTimeout{60000};
};

// One exchange on one easy handle, blocking the calling thread. Redirects are refused (a 3xx stops
// the exchange once its headers are in), the body is counted as it arrives and the exchange stops at
// the first byte over the limit, or before any byte when the declared length is already over it.
HTTPExchange run(CURLSH* share, const HTTPRequest& request, const Limits& limits);

} // namespace quiventra::CurlTransfer
