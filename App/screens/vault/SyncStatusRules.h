#pragma once

#include "App/design/GlassToken.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace quiventra {

// What the sync status card says and whether it can be pressed, from the engine's sync state.
struct SyncStatusRules {
    bool needsSignIn = false;
    bool isSyncing = false;
    std::optional<QDateTime> lastSyncAt;

    // "Session ended · sign in again", "Syncing…", "Not synced yet", or "Synced " and how long ago
    // the last sync ended, seen from `now`.
    QString text(const QDateTime& now) const;
    // Pressing syncs unless a sync runs or the session ended.
    bool canSync() const { return !isSyncing && !needsSignIn; }
    GlassToken dot() const { return needsSignIn ? GlassToken::warning : GlassToken::accent; }
};

} // namespace quiventra
