#pragma once

#include "QuiventraKit/engine/VaultClient.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

namespace quiventra {

// The rules of the account summary and of the account actions beside it.
struct AccountSummary {
    // How often "Last synced" is worked out again while it shows, so "just now" ages.
    static constexpr std::chrono::seconds redrawInterval{30};

    // The "Last synced" value: none while a sync runs (a spinner shows instead), "Never" before
    // the first finished sync, else how long ago it finished.
    static std::optional<QString> lastSynced(bool isSyncing, const std::optional<QDateTime>& lastSyncAt,
                                             const QDateTime& now);
    // "Sync Now": only while unlocked with a session, and not while a sync runs.
    static bool canSync(VaultClient::State state, bool isSyncing, bool needsSignIn);
    // "Lock Now" and "Delete Account…": only while unlocked. "Log Out…" is always offered.
    static bool canLockOrDelete(VaultClient::State state);
    // Under the account actions while they cannot all be used.
    static std::optional<QString> actionsFooter(VaultClient::State state);
};

} // namespace quiventra
