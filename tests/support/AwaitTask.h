#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <type_traits>

namespace quiventra::test {

// The one application object of a test process, made on first use.
inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "quiventra-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

// Internal linkage on purpose: clang 14 cannot emit an inline (COMDAT) coroutine holding a try
// block when built with -g and both sanitizers ("Cannot represent a difference across sections").
namespace {

template <typename T, typename Value>
QCoro::Task<> runToEnd(QCoro::Task<T>& task, Value& result, std::exception_ptr& error, bool& done,
                       QEventLoop& loop) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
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
    application();
    QEventLoop loop;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    QCoro::Task<> runner = runToEnd(task, result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace quiventra::test
