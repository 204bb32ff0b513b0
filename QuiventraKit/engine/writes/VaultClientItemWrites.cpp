/*
 * Supplies the pieces a write is built from: choosing its time, sealing the item, sending a new
 * row, and bringing the cached rows and the decrypted list in line with the server. putCopy sends
 * through putNewRow and ends in store, while adopt takes in a row the server returned. A lock can
 * come during any await, so requireCurrent is called before vault state is used again. Changes
 * made to the cache here are followed by saveCache.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/writes/PreparedSave.h"
#include "QuiventraKit/engine/writes/ServerCopy.h"
#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/model/VaultID.h"
#include "QuiventraKit/model/Wipe.h"

#include <algorithm>

// The write steps that saving, conflict copies, folders and moves share.

namespace quiventra {

// Takes the clock's time unless an earlier time is as late or later, and then one millisecond past
// the latest. With the clock at 2000, an earlier 1500 gives 2000 and an earlier 2500 gives 2501.
// Missing and unreadable times are skipped, so an empty list gives the clock's time.
QString VaultClient::nextUpdatedAt(const QList<std::optional<QString>>& earlier) const {
    qint64 millis = m_clocks.clock().toMSecsSinceEpoch();
    for (const std::optional<QString>& text : earlier) {
        if (!text)
            continue;
        if (const std::optional<QDateTime> date = Timestamp::date(*text))
            millis = std::max(millis, date->toMSecsSinceEpoch() + 1);
    }
    return Timestamp::string(QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC));
}

// The ids of the item and its vault go into the seal, so an item whose id or vault changes needs a
// new envelope; putCopy seals again for this reason. The plaintext sits in a guard that wipes it
// on leaving, also when the size check throws.
QString VaultClient::seal(const VaultItem& item, const SecretBytes& key) {
    const Wipe::OnExit<QByteArray> plaintext(item.plaintextJSON());
    QString envelope =
        VaultCrypto::seal(key, *plaintext, AD::item(item.id, std::optional<QString>(item.vaultId)));
    if (envelope.size() > maxRowBytes) // an envelope is ASCII: as many UTF-8 bytes as characters
        throw VaultError(VaultError::Code::itemTooLarge);
    return envelope;
}

void VaultClient::store(VaultItem item, const QString& envelope, qint64 revision, const QString& updatedAt) {
    const QByteArray data = envelope.toUtf8(); // one copy, shared by the row and the list
    // The row is built first because the item is moved into the list entry below. Without a cache
    // only the list changes.
    if (m_cache) {
        m_cache->items.insert(item.id, Row{item.id, revision, false, data, updatedAt.toUtf8(),
                                           Vault::fieldFor(item.vaultId), std::nullopt});
    }
    // The item takes the place a stable sort of the list with it appended would give it (ids are
    // unique, so that is the one place in item order); its searchable text is made here.
    emitRowChanges(m_items.put(std::make_shared<const VaultItemEntry>(std::move(item), data)));
    saveCache();
}

// Creates a row, so no base revision is sent, and returns the revision it got. The same envelope
// is used for both tries, which lets a conflict caused by a lost reply be told from a row that
// someone else wrote.
QCoro::Task<qint64> VaultClient::putNewRow(QString id, QString envelope, QString vaultID,
                                           const ActiveSession& session) {
    const QString token = session.token;
    for (int tries = 1;; ++tries) {
        QCoro::Task<qint64> upload = authorized<qint64>(RequestScope::write, [&] {
            return onceMoreAfterNetworkFailure(this, sessionClient(), [&](const APIClient& client) {
                return client.putItem(token, id, envelope, std::nullopt, vaultID);
            });
        });
        const Attempt<qint64> sent = co_await attempt(std::move(upload));
        if (!sent.failure)
            co_return *sent.value;
        const APIError& failure = *sent.failure;
        if (failure.isConflict()) {
            const ServerCopy server = ServerCopy::of(failure, id);
            if (server.holds(envelope))
                co_return server.row->revision; // an earlier attempt arrived
            throw failure;
        }
        // Only network failures and server errors earn a second try. A 503 on the first try goes
        // round again and on the second is thrown, while a 400 is thrown at once.
        if (!failure.isNetwork() && failure.status() < 500)
            throw failure;
        requireCurrent(session);
        if (tries == 2)
            throw failure;
    }
}

// Uploads the copy under its prepared id and settles a conflict in one of two ways: the server's
// row is an earlier attempt of this copy and is taken as it stands, or the id is occupied and the
// copy gets a new one.
QCoro::Task<VaultItem> VaultClient::putCopy(PreparedSave prepared, QString updatedAt,
                                            const ActiveSession& session) {
    VaultItem copy = prepared.stampedAt(updatedAt);
    QString envelope = seal(copy, vaultKey(copy.vaultId));
    QCoro::Task<qint64> upload = putNewRow(copy.id, envelope, copy.vaultId, session);
    Attempt<qint64> sent = co_await attempt(std::move(upload));
    if (sent.failure) {
        if (!sent.failure->isConflict())
            throw *sent.failure;
        requireCurrent(session);
        const SecretBytes& key = vaultKey(copy.vaultId); // asked again: none waited on the server
        const ServerCopy server = ServerCopy::of(*sent.failure, copy.id);
        if (std::optional<VaultItem> stored = prepared.earlierAttempt(server, key)) {
            // Item, envelope and revision are all replaced together, so that what is stored below
            // matches the server's row and not the envelope sealed in this call.
            copy = std::move(*stored);
            envelope = QString::fromUtf8(*server.row->data);
            sent.value = server.row->revision;
        } else {
            // The new id makes the old envelope useless, hence the second seal. A failure of this
            // upload goes straight to the caller.
            copy.id = VaultID::newID();
            envelope = seal(copy, key);
            QCoro::Task<qint64> afresh = putNewRow(copy.id, envelope, copy.vaultId, session);
            sent.value = co_await afresh;
        }
    }
    requireCurrent(session); // the copy arrives with the next sync
    copy.revision = *sent.value;
    store(copy, envelope, *sent.value, copy.updatedAt);
    co_return copy;
}

// Takes in a row the server returned, never going back in revision. With revision 5 cached, a row
// at 4 is ignored, one at 5 is written again, and one at 6 must first pass isAcceptable or it is
// flagged and the cached row stays. A deleted row, or one without data, removes the cached one.
void VaultClient::adopt(const Row& itemRow) {
    const Row* cached = nullptr;
    if (m_cache) {
        const auto found = m_cache->items.constFind(itemRow.id);
        if (found != m_cache->items.cend())
            cached = &found.value();
    }
    if (cached && itemRow.revision < cached->revision)
        return;
    if (itemRow.deleted || !itemRow.data) {
        if (m_cache)
            m_cache->items.remove(itemRow.id);
    } else {
        if (cached && cached->revision < itemRow.revision && !isAcceptable(itemRow, *cached)) {
            flagSuspicious({itemRow.id});
            return;
        }
        if (m_cache)
            m_cache->items.insert(itemRow.id, itemRow);
    }
    decryptAll(ItemChanges::rows);
    saveCache();
}

// The member pointer chooses the table to search. The row comes back as a copy, so callers can
// keep it across awaits while the cache changes.
std::optional<Row> VaultClient::cachedRow(CachedVault::Rows CachedVault::*table, const QString& id) const {
    if (!m_cache)
        return std::nullopt;
    const CachedVault::Rows& rows = (*m_cache).*table;
    const auto cached = rows.constFind(id);
    return cached == rows.cend() ? std::nullopt : std::optional<Row>(cached.value());
}

std::optional<qint64> VaultClient::cachedRevision(CachedVault::Rows CachedVault::*table,
                                                  const QString& id) const {
    const std::optional<Row> cached = cachedRow(table, id);
    return cached ? std::optional<qint64>(cached->revision) : std::nullopt;
}

void VaultClient::removeItemFromModel(const QString& id) {
    emitRowChanges(m_items.remove(id));
}

void VaultClient::removeItemLocally(const QString& id) {
    if (m_cache)
        m_cache->items.remove(id);
    removeItemFromModel(id);
    saveCache();
}

// The state alone would also match a session opened after a lock. Comparing the generation ties
// the answer to the session in which the write began.
bool VaultClient::isCurrent(const ActiveSession& session) const {
    return unchangedSince(session.generation) && m_state == State::unlocked;
}

void VaultClient::requireCurrent(const ActiveSession& session) const {
    if (!isCurrent(session))
        throw VaultError(VaultError::Code::locked);
}

QCoro::Task<> VaultClient::catchUpQuietly() {
    try {
        QCoro::Task<SyncResult> catchUp = sync();
        co_await catchUp;
    } catch (const EngineGone&) {
        // Passed on so that the caller stops here too, and does not go on to use the client after
        // the await.
        throw;
    } catch (...) {
        // Whatever it could not bring comes with the next sync.
    }
}

} // namespace quiventra
