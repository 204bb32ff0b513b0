#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace quiventra {

class AppModel;

// What every result of an operation has, whatever its value: whether it failed, the error it failed
// with, and the text to show for it.
struct OperationStatus {
    // What the operation threw; none when it succeeded.
    std::exception_ptr failure;

    bool succeeded() const { return !failure; }
    // The error's own user text, else a general one (ErrorText::message); none when it succeeded.
    std::optional<QString> errorText() const;
    // It failed because another device changed the object first, which the engine's notice explains.
    bool failedChangedElsewhere() const;
};

// What an operation a screen or the app model started ended with: its value, or its failure.
template <typename T> struct OperationResult : OperationStatus {
    // None when it failed.
    std::optional<T> value;
};
template <> struct OperationResult<void> : OperationStatus {};

// Awaits an operation for the object that started it: its result, or none when `guard` went away
// while it ran, so that the caller returns without touching it. The task always runs to its end, and
// nothing it throws escapes. What must happen even when the guard is gone (a toast, telling the app
// model of an unlock) belongs in the task itself. For example:
//
//     const std::optional<OperationResult<SaveOutcome>> saved = co_await guarded(this, vault.saveItem(item));
//     if (!saved)
//         co_return; // the screen went away meanwhile
//     if (!saved->succeeded())
//         setErrorText(saved->errorText());
template <typename T>
QCoro::Task<std::optional<OperationResult<T>>> guarded(const QObject* guard, QCoro::Task<T> task) {
    const QPointer<const QObject> alive(guard);
    OperationResult<T> result;
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            result.value.emplace(co_await task);
    } catch (...) {
        result.failure = std::current_exception();
    }
    if (!alive)
        co_return std::nullopt;
    co_return result;
}

// Starts an operation of the account signed in now, then shows its toast once it went through: also
// when the screen that started it went away meanwhile, but only while that account is still the one
// signed in (compared by id), so that another account signed in by the time a late answer comes
// hears nothing of it; never once the app model is gone. The operation is started here, after the
// account was noted.
QCoro::Task<> withToast(AppModel& app, std::function<QCoro::Task<>()> start, QString text,
                        QString systemImage);

} // namespace quiventra
