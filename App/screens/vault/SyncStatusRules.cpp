/*
 * Words the sync state by precedence: an ended session hides a running sync, and either of them
 * hides how long ago the last one was.
 */
#include "App/screens/vault/SyncStatusRules.h"

#include "App/design/Format.h"

namespace quiventra {

QString SyncStatusRules::text(const QDateTime& now) const {
    if (needsSignIn)
        return QStringLiteral("Session ended · sign in again");
    if (isSyncing)
        return QStringLiteral("Syncing…");
    if (!lastSyncAt)
        return QStringLiteral("Not synced yet");
    return QStringLiteral("Synced ") + Format::relative(*lastSyncAt, now);
}

} // namespace quiventra
