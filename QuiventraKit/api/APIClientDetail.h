#pragma once

// Template parts of APIClient; included at the end of APIClient.h.

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/api/RequestCancellation.h"
#include "QuiventraKit/model/QueuedResult.h"

#include <QCoro/QCoroTask>
#include <QFutureInterface>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>

namespace quiventra::detail {

// Runs `work` on the global thread pool and resumes the awaiting coroutine on its own thread with
// the result, or with the exception `work` threw; or, once `cancellation` (if any) is cancelled,
// at once with a "cancelled" APIError, leaving `work` to end by itself (cancelled before, `work`
// never runs). (clang 14 cannot emit the function sanitizer's prologue for an inline coroutine,
// hence the attribute.)
template <typename T>
__attribute__((no_sanitize("function"))) QCoro::Task<T>
offThread(std::shared_ptr<RequestCancellation> cancellation, std::function<T()> work) {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    using Result = std::variant<std::exception_ptr, Value>;
    if (cancellation && cancellation->isCancelled()) // made after its session ended: never sent
        throw APIError::cancelled();
    // Whichever comes first, the work's end or the cancel, settles the outcome; the other is dropped.
    struct Outcome {
        std::atomic<bool> settled = false;
        QFutureInterface<Result> future;
        void settle(Result result) {
            if (settled.exchange(true))
                return;
            future.reportAndMoveResult(std::move(result));
            future.reportFinished();
        }
    };
    const auto outcome = std::make_shared<Outcome>();
    outcome->future.reportStarted();
    QFuture<Result> done = outcome->future.future();
    quint64 watch = 0;
    if (cancellation) {
        watch = cancellation->add([outcome] {
            outcome->settle(Result(std::in_place_index<0>, std::make_exception_ptr(APIError::cancelled())));
        });
    }
    // Settles the outcome itself; nothing waits on this future.
    const QFuture<void> running = QtConcurrent::run([work = std::move(work), outcome] {
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                outcome->settle(Result(std::in_place_index<1>));
            } else {
                outcome->settle(Result(std::in_place_index<1>, work()));
            }
        } catch (...) {
            outcome->settle(Result(std::in_place_index<0>, std::current_exception()));
        }
    });
    Result result = co_await queuedResult(std::move(done));
    if (cancellation)
        cancellation->remove(watch);
    if (result.index() == 0)
        std::rethrow_exception(std::get<0>(result));
    if constexpr (!std::is_void_v<T>)
        co_return std::move(std::get<1>(result));
}

} // namespace quiventra::detail

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/model/json/JSONValue.h"

namespace quiventra {

template <typename T, typename Reader> T APIClient::decodeBody(const Reply& reply, Reader read) {
    try {
        if (reply.body.isEmpty()) // no JSON; also keeps a null buffer away from the parser
            throw WireDecodingError("empty body");
        return read(reply.body);
    } catch (...) {
        throw APIError(reply.status, "invalid_response", "The server sent something unexpected.");
    }
}

template <typename T, typename Reader> T APIClient::decodeReply(const Reply& reply, Reader read) {
    return decodeBody<T>(reply,
                         [&read](const QByteArray& body) { return read(JSONValue::parseShared(body)); });
}

} // namespace quiventra
