#pragma once

// Helpers shared by the engine's source files; not part of the kit's interface.

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/api/APIError.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace quiventra {

// Signs a token out on the client's server; the outcome, failure included, is ignored.
QCoro::Task<> signOutQuietly(APIClient client, QString token);

// Runs `request` (which makes its own client) and, when it fails for want of a network, runs it
// once more at once. Any other failure, or a second one, is thrown.
template <typename Request> auto onceMoreAfterNetworkFailure(Request request) -> decltype(request()) {
    try {
        co_return co_await request();
    } catch (const APIError& error) {
        if (error.code() != u"network")
            throw;
    }
    co_return co_await request();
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
