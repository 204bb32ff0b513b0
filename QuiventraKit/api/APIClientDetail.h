#pragma once

// Template parts of APIClient; included at the end of APIClient.h.

#include "QuiventraKit/model/QueuedResult.h"

#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <type_traits>
#include <variant>

namespace quiventra::detail {

// Runs `work` on the global thread pool and resumes the awaiting coroutine on its own thread with
// the result, or with the exception `work` threw. (clang 14 cannot emit the function sanitizer's
// prologue for an inline coroutine, hence the attribute.)
template <typename T>
__attribute__((no_sanitize("function"))) QCoro::Task<T> offThread(std::function<T()> work) {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    using Result = std::variant<std::exception_ptr, Value>;
    QFuture<Result> future = QtConcurrent::run([work = std::move(work)]() -> Result {
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                return Result(std::in_place_index<1>);
            } else {
                return Result(std::in_place_index<1>, work());
            }
        } catch (...) {
            return Result(std::in_place_index<0>, std::current_exception());
        }
    });
    Result result = co_await queuedResult(std::move(future));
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
