#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/cache/VaultStorage.h"
#include "QuiventraKit/engine/held/RestoredServer.h"
#include "QuiventraKit/engine/sync/AccountRefresh.h"
#include "QuiventraKit/engine/sync/SyncPaging.h"
#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/platform/FreedMemory.h"

namespace quiventra {

namespace {

const char* const restoredServerNotice =
    "The sync server was restored or replaced: its data is older than this "
    "device's. Newer items on this device were kept.";
const char* const passwordTakenNotice =
    "The server took your master password change, though its answer was lost: from now on this "
    "device unlocks with the new master password.";
const char* const sentBackNotice = "The sync server was restored or replaced: its data is older than this "
                                   "device's. Newer items on this device were kept and sent back to it.";

} // namespace

QCoro::Task<SyncResult> VaultClient::sync() {
    const ActiveSession session = requireSession();
    if (m_isSyncing)
        co_return SyncResult{};
    assign(m_isSyncing, true, &VaultClient::isSyncingChanged);

    qint64 changed = 0;
    try {
        // Writes a lock cut off go first, over the revisions they were made on.
        co_await sendHeldWrites(session);
        const qint64 since = m_cache ? m_cache->revision : 0;
        // Read before the download: a write answered meanwhile may carry a later revision.
        const qint64 seen = m_cache ? RestoredServer::highestRevision(*m_cache) : 0;
        const SyncResponse download = co_await fetchPages(session, since);
        if (download.revision < seen) {
            QCoro::Task<qint64> recovering = recoverFromRestoredServer(session);
            changed = co_await recovering;
        } else {
            changed = apply(download, false);
            noteRevision(download.revision);
        }
    } catch (const EngineGone&) {
        throw;
    } catch (...) {
        if (isCurrent(session)) // else the wipe reset it
            assign(m_isSyncing, false, &VaultClient::isSyncingChanged);
        throw;
    }

    // The account as the server holds it, for what the cache may take of it (AccountRefresh); this
    // request neither backs off nor signs out, and its failure does not fail the sync.
    try {
        const APIClient client = sessionClient();
        QCoro::Task<Account> request = whileAlive(this, client.me(session.token));
        const Account fresh = co_await request;
        const std::optional<QString> saltBefore =
            m_cache ? std::optional<QString>(m_cache->account.salt) : std::nullopt;
        if (isCurrent(session) && m_cache && AccountRefresh::take(*m_cache, fresh)) {
            assign(m_account, std::optional<Account>(m_cache->account), &VaultClient::accountChanged);
            // The user last heard that the change failed: the password they must type has changed.
            if (m_cache->account.salt != saltBefore)
                setNotice(QString::fromUtf8(passwordTakenNotice));
        }
    } catch (const std::exception&) {
    }

    requireCurrent(session); // the wipe that ended the session also reset isSyncing
    const QDateTime now = m_clocks.wallClock();
    assign(m_lastSyncAt, std::optional<QDateTime>(now), &VaultClient::lastSyncAtChanged);
    if (m_cache) {
        m_cache->lastSyncAt = Timestamp::string(now);
        saveCache();
    }
    if (changed > 0)
        FreedMemory::returnToSystem(); // the pages as they came, merged and decrypted now
    assign(m_isSyncing, false, &VaultClient::isSyncingChanged);
    co_return SyncResult{changed, {}};
}

QCoro::Task<qint64> VaultClient::recoverFromRestoredServer(const ActiveSession& session) {
    QCoro::Task<SyncResponse> downloading = fetchPages(session, 0);
    const SyncResponse full = co_await downloading;
    qint64 changed = apply(full, true);
    const bool sendingBack = holdRowsTheServerLost(full);
    if (m_cache) {
        const qint64 taken = RestoredServer::takeServerCopies(*m_cache, full);
        if (taken > 0)
            decryptAll(ItemChanges::reset);
        changed += taken;
        m_cache->highestRevision = full.revision; // the server's history goes on from here
    }
    setNotice(QString::fromUtf8(sendingBack ? sentBackNotice : restoredServerNotice));
    co_await sendHeldWrites(session);
    co_return changed;
}

void VaultClient::noteRevision(qint64 revision) {
    if (m_cache)
        RestoredServer::noteRevision(*m_cache, revision);
}

QCoro::Task<SyncResponse> VaultClient::fetchPages(const ActiveSession& session, qint64 since) {
    const QString token = session.token;

    SyncPaging::PageSource page = [this, token](qint64 cursor) -> QCoro::Task<SyncResponse> {
        const APIClient client = sessionClient();
        QCoro::Task<SyncResponse> request =
            authorized<SyncResponse>(RequestScope::read, [&client, token, cursor] {
                return client.sync(token, cursor, APIClient::syncPageLimit);
            });
        co_return co_await request;
    };
    // The session belongs to the caller, which awaits the whole download.
    SyncPaging::PageCheck stillUnlocked = [this, &session] {
        requireCurrent(session);
    };
    QCoro::Task<SyncResponse> download =
        SyncPaging::fetchAll(since, m_syncLimits, std::move(page), std::move(stillUnlocked));
    co_return co_await download;
}

} // namespace quiventra
