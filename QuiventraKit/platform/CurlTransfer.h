#pragma once

#include "QuiventraKit/api/HTTPTransport.h"

#include <curl/curl.h>

#include <chrono>

namespace quiventra::CurlTransfer {

// One exchange on one easy handle, as HTTPTransport::perform describes it.
HTTPExchange run(CURLSH* share, const HTTPRequest& request, const HTTPTransport::Limits& limits);

} // namespace quiventra::CurlTransfer
