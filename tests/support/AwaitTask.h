#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>

namespace quiventra::test {

// Internal linkage on purpose: clang 14 cannot emit an inline (COMDAT) coroutine holding a try
// block when built with -g and both sanitizers ("Cannot represent a difference across sections").
namespace {

template <typename T>
QCoro::Task<> runToEnd(QCoro::Task<T>& task, std::optional<T>& result, std::exception_ptr& error, bool& done,
                       QEventLoop& loop) {
    try {
        result.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace

// Runs an event loop until the task ends and returns its result or rethrows its exception.
// (QCoro 0.8's waitFor never returns when the task throws.)
template <typename T> T awaitTask(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QCoro::Task<> runner = runToEnd(task, result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

} // namespace quiventra::test
