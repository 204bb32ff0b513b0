#pragma once

// Helpers shared by the engine's source files; not part of the kit's interface.

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/api/APIError.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <optional>
#include <type_traits>

namespace quiventra {

// Thrown into an engine operation whose engine was destroyed while the operation waited: it unwinds
// the operation's frames without touching the engine. Deliberately no std::exception, so that no
// handler of the engine's own failures takes it for one; a `catch (...)` in the engine rethrows it.
struct EngineGone {};

// Awaits the task for an engine operation, then throws EngineGone, whatever the task's outcome, when
// the engine was destroyed meanwhile. Every wait of an engine operation on something other than
// another engine operation goes through here.
template <typename T> QCoro::Task<T> whileAlive(QPointer<const QObject> engine, QCoro::Task<T> task) {
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!engine)
            throw EngineGone{};
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        try {
            result.emplace(co_await task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!engine)
            throw EngineGone{};
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*result);
    }
}

// Signs a token out on the client's server; the outcome, failure included, is ignored.
QCoro::Task<> signOutQuietly(APIClient client, QString token);

// Runs `request` (which makes its own client from the engine) and, when it fails for want of a
// network, runs it once more at once. Any other failure, or a second one, is thrown.
template <typename Request>
auto onceMoreAfterNetworkFailure(QPointer<const QObject> engine, Request request) -> decltype(request()) {
    try {
        co_return co_await whileAlive(engine, request());
    } catch (const APIError& error) {
        if (error.code() != u"network")
            throw;
    }
    co_return co_await whileAlive(engine, request());
}

// How a notice names an item: its name in typographic quotes, or "This item" when it has none.
inline QString noticeLabel(const QString& itemName) {
    return itemName.isEmpty() ? QStringLiteral("This item")
                              : QStringLiteral("\u201C") + itemName + QStringLiteral("\u201D");
}

// The vault field of a row: none for the default vault.
inline std::optional<QString> rowVaultField(const QString& vaultID) {
    return vaultID == u"default" ? std::nullopt : std::optional<QString>(vaultID);
}

} // namespace quiventra
