#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/cache/VaultStorage.h"
#include "QuiventraKit/engine/sync/SyncPaging.h"
#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/platform/FreedMemory.h"

namespace quiventra {

namespace {

const char* const restoredServerNotice =
    "The sync server was restored or replaced: its data is older than this "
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
        const SyncResponse download = co_await fetchPages(session, since);
        if (download.revision < since) {
            // The server went back in time: take everything it has, keeping newer local rows, and
            // send those back to it.
            const SyncResponse full = co_await fetchPages(session, 0);
            changed = apply(full, true);
            holdRowsTheServerLost(full);
            setNotice(QString::fromUtf8(restoredServerNotice));
            co_await sendHeldWrites(session);
        } else {
            changed = apply(download, false);
        }
    } catch (const EngineGone&) {
        throw;
    } catch (...) {
        if (isCurrent(session)) // else the wipe reset it
            assign(m_isSyncing, false, &VaultClient::isSyncingChanged);
        throw;
    }

    // Only the two-factor flag is taken from the server's account; this request neither backs off
    // nor signs out, and its failure does not fail the sync.
    try {
        const APIClient client = sessionClient();
        QCoro::Task<Account> request = whileAlive(this, client.me(session.token));
        const Account fresh = co_await request;
        if (isCurrent(session) && m_cache && fresh.id == m_cache->account.id &&
            fresh.twoFactorEnabled != m_cache->account.twoFactorEnabled) {
            m_cache->account.twoFactorEnabled = fresh.twoFactorEnabled;
            assign(m_account, std::optional<Account>(m_cache->account), &VaultClient::accountChanged);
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
