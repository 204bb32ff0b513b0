#pragma once

#include "QuiventraKit/api/HTTPTransport.h"

#include "QuiventraKit/platform/CurlLibrary.h"

#include <chrono>

namespace quiventra::CurlTransfer {

// One exchange on one easy handle, as HTTPTransport::perform describes it.
HTTPExchange run(const CurlLibrary& curl, CURLSH* share, const HTTPRequest& request,
                 const HTTPTransport::Limits& limits);

} // namespace quiventra::CurlTransfer
