// Error replies: the first byte picks the status, the text up to the first line break is the
// Retry-After value, the rest is the error body.
#include "QuiventraKit/api/APIClient.h"

#include <QTimeZone>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace quiventra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const int statuses[] = {400, 401, 403, 404, 409, 412, 413, 429, 500, 503};
    // The modulo folds any first byte onto the ten statuses, so 13 picks index 3, which is 404.
    const int status = statuses[data[0] % std::size(statuses)];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype lineBreak = rest.indexOf('\n');

    HTTPExchange reply;
    reply.status = status;
    // A line break at index 0 gives an empty Retry-After value, while no line break (-1) leaves
    // the header out, so both cases are reached.
    if (lineBreak >= 0)
        reply.headers.append({"Retry-After", rest.left(lineBreak)});
    const QByteArray body = lineBreak >= 0 ? rest.mid(lineBreak + 1) : rest;

    APIError error = APIClient::decodeError(status, body);
    const std::optional<double> wait =
        APIClient::retryAfter(reply, QDateTime::fromSecsSinceEpoch(1767225600, QTimeZone::utc()));
    // No wait is a valid outcome. One that is given must be 0 to 86400 seconds, counted from the
    // fixed time above so that an input replays alike on any day.
    if (wait && !(std::isfinite(*wait) && *wait >= 0 && *wait <= 86400))
        std::abort();
    error.setRetryAfter(wait);
    if (error.status() != status || error.errorDescription().isEmpty())
        std::abort();
    // Only a 409 that carries no current row may count as a missing row.
    if (error.rowMissing() && (status != 409 || error.current()))
        std::abort();
    if (error.verification() && !error.verification()->isUsable())
        std::abort();
    return 0;
}
