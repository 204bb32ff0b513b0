/*
 * Decides what the account page shows and permits; each function works from its arguments alone,
 * the current time included.
 */
#include "App/screens/settings/AccountSummary.h"

#include "App/design/Format.h"

namespace quiventra {

std::optional<QString> AccountSummary::lastSynced(bool isSyncing, const std::optional<QDateTime>& lastSyncAt,
                                                  const QDateTime& now) {
    // Tested first, so a running sync hides both an earlier time and the "Never" of a first sync.
    if (isSyncing)
        return std::nullopt;
    if (!lastSyncAt)
        return QStringLiteral("Never");
    return Format::relative(*lastSyncAt, now);
}

bool AccountSummary::canSync(VaultClient::State state, bool isSyncing, bool needsSignIn) {
    return state == VaultClient::State::unlocked && !isSyncing && !needsSignIn;
}

bool AccountSummary::canLockOrDelete(VaultClient::State state) {
    return state == VaultClient::State::unlocked;
}

std::optional<QString> AccountSummary::actionsFooter(VaultClient::State state) {
    if (state == VaultClient::State::unlocked)
        return std::nullopt;
    // Covers every state but unlocked, the same line that canLockOrDelete draws.
    return QStringLiteral("Unlock the vault to sync or delete the account.");
}

} // namespace quiventra
