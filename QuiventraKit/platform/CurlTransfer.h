#pragma once

#include "QuiventraKit/api/HTTPTransport.h"

#include "QuiventraKit/platform/CurlCancellation.h"
#include "QuiventraKit/platform/CurlLibrary.h"

#include <chrono>

namespace quiventra::CurlTransfer {

// One exchange on one easy handle, as HTTPTransport::perform describes it; it fails with
// cancelledFailure() once `cancellation` is cancelled, or a read once its own cancellation is.
HTTPExchange run(const CurlLibrary& curl, CURLSH* share, CurlCancellation& cancellation,
                 const HTTPRequest& request, const HTTPTransport::Limits& limits);

QString cancelledFailure();

} // namespace quiventra::CurlTransfer
