// A reply's header lines as the network layer hands them over, one per line of the input: the block
// that ends reads to a status and headers within their rules, and the waits and lengths the
// transport takes from them stay within theirs.
#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/api/ReplyHeaders.h"

#include <QTimeZone>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace quiventra;

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

void check(const ReplyHeaders& reply) {
    if (reply.status() < 0 || reply.status() > 999 || (reply.status() >= 100 && reply.status() <= 199))
        std::abort();
    HTTPExchange exchange;
    exchange.status = reply.status();
    for (const auto& [name, value] : reply.headers()) {
        if (name.isEmpty() || name.contains(':'))
            std::abort();
        if (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back())))
            std::abort();
        exchange.headers.append({name, value});
    }
    const std::optional<double> wait =
        APIClient::retryAfter(exchange, QDateTime::fromSecsSinceEpoch(1767225600, QTimeZone::utc()));
    if (wait && !(std::isfinite(*wait) && *wait >= 0 && *wait <= 86400))
        std::abort();
    if (const std::optional<QByteArray> length = exchange.header("Content-Length"))
        if (reply.declaredLength() != parseContentLength(*length))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    ReplyHeaders reply;
    qsizetype start = 0;
    while (start < input.size()) {
        const qsizetype end = input.indexOf('\n', start);
        const qsizetype stop = end < 0 ? input.size() : end + 1;
        if (reply.addLine(input.sliced(start, stop - start))) {
            if (!reply.isComplete())
                std::abort();
            check(reply);
        }
        start = stop;
    }
    return 0;
}
