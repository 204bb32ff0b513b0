#pragma once

// Helpers shared by the engine's source files; not part of the kit's interface.

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/NoticeLabel.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointer>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace quiventra {

class BiometricKeyStore;

// Thrown into an engine operation whose engine was destroyed while the operation waited: it unwinds
// the operation's frames without touching the engine. Deliberately no std::exception, so that no
// handler of the engine's own failures takes it for one; a `catch (...)` in the engine rethrows it.
struct EngineGone {};

// Awaits the task for an engine operation, then throws EngineGone, whatever the task's outcome, when
// the engine was destroyed meanwhile. Every wait of an engine operation on something other than
// another engine operation goes through here.
template <typename T> QCoro::Task<T> whileAlive(QPointer<const QObject> engine, QCoro::Task<T> task) {
    // EngineGone first, else the task's own failure.
    const auto rethrow = [&engine](std::exception_ptr failure) {
        if (!engine)
            throw EngineGone{};
        if (failure)
            std::rethrow_exception(failure);
    };
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
        rethrow(failure);
    } else {
        std::optional<T> result;
        try {
            result.emplace(co_await task);
        } catch (...) {
            failure = std::current_exception();
        }
        rethrow(failure);
        co_return std::move(*result);
    }
}

// What a server call ended with: its value, or the APIError it failed with. A handler cannot
// co_await, so a write that must wait on something after a failure (a sync, a second attempt)
// takes the failure out of the handler this way. Any other failure is thrown on.
template <typename T> struct Attempt {
    std::optional<T> value;
    std::optional<APIError> failure;
};
template <> struct Attempt<void> { std::optional<APIError> failure; };

template <typename T> QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> request) {
    Attempt<T> outcome;
    try {
        if constexpr (std::is_void_v<T>)
            co_await request;
        else
            outcome.value.emplace(co_await request);
    } catch (const APIError& error) {
        outcome.failure = error;
    }
    co_return outcome;
}

// Signs a token out on the client's server; the outcome, failure included, is ignored.
QCoro::Task<> signOutQuietly(APIClient client, QString token);

// The biometric store's calls that may wait on the keyring, made on a worker thread so that the
// engine's thread goes on meanwhile.
QCoro::Task<bool> hasKeyInBackground(std::shared_ptr<BiometricKeyStore> store, QString accountID);
QFuture<void> removeKeyInBackground(std::shared_ptr<BiometricKeyStore> store, QString accountID);

// Runs `request` with `client` and, when it fails for want of a network, runs it once more at once
// with the same client: a lock between the two ends the second before it is sent. Any other
// failure, or a second one, is thrown.
template <typename Request>
auto onceMoreAfterNetworkFailure(QPointer<const QObject> engine, APIClient client, Request request)
    -> decltype(request(client)) {
    try {
        co_return co_await whileAlive(engine, request(client));
    } catch (const APIError& error) {
        if (!error.isNetwork())
            throw;
    }
    co_return co_await whileAlive(engine, request(client));
}

} // namespace quiventra
