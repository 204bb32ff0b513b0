#pragma once

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace testsupport {

inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "test_api";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// clang 14 cannot emit the function sanitizer's prologue for an inline coroutine.
template <typename T, typename Value>
__attribute__((no_sanitize("function"))) QCoro::Task<void> settle(QCoro::Task<T> task, Value& value, std::exception_ptr& failure, bool& done,
                         QEventLoop& loop) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            value.emplace(co_await task);
    } catch (...) {
        failure = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace testsupport

// Runs a task to its end on a nested event loop of the test thread; rethrows what the task threw.
template <typename T> T await(QCoro::Task<T> task) {
    testsupport::ensureApplication();
    QEventLoop loop;
    using Value = std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>;
    Value value;
    std::exception_ptr failure;
    bool done = false;
    QCoro::Task<void> settling = testsupport::settle(std::move(task), value, failure, done, loop);
    if (!done)
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}
