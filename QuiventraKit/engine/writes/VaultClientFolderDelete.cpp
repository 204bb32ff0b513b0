/*
 * Deletes a folder on the server, drops it from the cache and the folder list, then uploads the
 * items that pointed to it without that reference. The order matters: a failed deletion throws out
 * of deleteFolder before an item is touched. The clearing is best effort and goes item by item, so
 * a failed upload costs only that item's change. The session can end during a wait, so it is
 * checked again before results are applied.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/held/VaultClientHolding.h"
#include "QuiventraKit/engine/writes/ServerCopy.h"

// Deleting a folder and then clearing it from the items that pointed to it.

namespace quiventra {

namespace {

const char* const changedNotice = "That folder was changed on another device, so it was not deleted.";

} // namespace

QCoro::Task<> VaultClient::deleteFolder(QString id) {
    const ActiveSession session = requireSession();
    const std::optional<qint64> baseRevision = cachedRevision(&CachedVault::folders, id);
    // Only the deletion is wrapped to be held when cut off; the clearing of items runs outside it.
    const HeldWrite held = HeldWrite::deletion(HeldWrite::Kind::folderDeletion, id, baseRevision);
    QCoro::Task<> deleting = holdingIfCutOff(session, held, sendFolderDeletion(id, baseRevision, session));
    co_await deleting;
    QCoro::Task<> clearing = clearFromItems(id, session);
    co_await clearing;
}

QCoro::Task<> VaultClient::sendFolderDeletion(QString id, std::optional<qint64> baseRevision,
                                              const ActiveSession& session) {
    QCoro::Task<qint64> request = authorized<qint64>(
        RequestScope::write, [&] { return sessionClient().deleteFolder(session.token, id, baseRevision); });
    const Attempt<qint64> sent = co_await attempt(std::move(request));
    const std::optional<APIError>& failure = sent.failure;

    // A 404 means the folder is already gone, so it joins a success and a conflict over a deleted
    // row in the local removal below.
    if (failure && failure->status() != 404) {
        if (!failure->isConflict())
            throw *failure;
        const ServerCopy server = ServerCopy::of(*failure, id);
        if (server.state != ServerCopy::State::deleted) {
            requireCurrent(session);
            // Unlike an item's deletion, a folder's takes a reply that the server has no such row
            // as it is: the folder leaves this device too, without a sync.
            adoptFolder(server, id);
            // adoptFolder changes nothing in this state, so a sync is needed to learn what the
            // server holds.
            if (server.state == ServerCopy::State::unknown)
                co_await catchUpQuietly();
            setNotice(QString::fromUtf8(changedNotice));
            throw VaultError(VaultError::Code::changedElsewhere);
        }
    }

    requireCurrent(session);
    if (m_cache)
        m_cache->folders.remove(id);
    QList<VaultFolder> folders = m_folders;
    folders.removeIf([&id](const VaultFolder& folder) { return folder.id == id; });
    assign(m_folders, std::move(folders), &VaultClient::foldersChanged);
    saveCache();
}

QCoro::Task<> VaultClient::clearFromItems(QString folderID, const ActiveSession& session) {
    // The list is taken once up front, since clearFolder can store, adopt or remove items while
    // the loop runs.
    const VaultItemList snapshot = m_items.list();
    for (const VaultItem& item : snapshot) {
        if (item.folderId != folderID)
            continue;
        QCoro::Task<> clearing = clearFolder(folderID, item, session);
        co_await clearing;
        requireCurrent(session); // the remaining items keep their reference
    }
}

// One upload per try, at most two tries; every failure is silent and leaves the reference in place.
QCoro::Task<> VaultClient::clearFolder(QString folderID, VaultItem item, const ActiveSession& session) {
    for (int tries = 1;; ++tries) {
        if (!isCurrent(session) || item.folderId != folderID || !m_cache)
            co_return;
        const auto cached = m_cache->items.constFind(item.id);
        if (cached == m_cache->items.cend())
            co_return;
        // Read from the cache on each try, so the second builds on the row adopted after the
        // conflict: a try on revision 7 that meets revision 9 is followed by one on 9.
        const qint64 baseRevision = cached->revision;

        const QString updatedAt = nextUpdatedAt({item.updatedAt});
        item.folderId.reset();
        item.updatedAt = updatedAt;
        const SecretBytes* itemKey = key(item.vaultId);
        if (!itemKey)
            co_return;
        QString envelope;
        try {
            envelope = seal(item, *itemKey);
        } catch (const std::exception&) {
        }
        // A seal that threw leaves the envelope empty and ends here, before anything is sent.
        if (envelope.isEmpty())
            co_return;

        Attempt<qint64> sent;
        try {
            QCoro::Task<qint64> upload = authorized<qint64>(RequestScope::write, [&] {
                return sessionClient().putItem(session.token, item.id, envelope, baseRevision, item.vaultId);
            });
            sent = co_await attempt(std::move(upload));
        } catch (const std::exception&) {
            co_return; // a local sign-out or backoff: nothing to retry
        }
        if (sent.value) {
            // The server has accepted the upload either way; the local copy is updated only while
            // the same session is still open.
            if (isCurrent(session)) {
                item.revision = *sent.value;
                store(item, envelope, *sent.value, updatedAt);
            }
            co_return;
        }
        if (!sent.failure->isConflict() || !isCurrent(session))
            co_return;
        const ServerCopy server = ServerCopy::of(*sent.failure, item.id);
        if (server.row)
            adopt(*server.row);
        else if (server.state == ServerCopy::State::missing)
            removeItemLocally(item.id);
        // The second try starts from the item as it now stands, so another device's edit is kept
        // and only the folder reference is cleared from it. If that edit already changed the
        // folder, the check at the top of the loop ends the work. After a second conflict the
        // server's row is still adopted, but nothing more is sent.
        std::optional<VaultItem> now = this->item(item.id);
        if (!now || tries == 2)
            co_return;
        item = std::move(*now);
    }
}

} // namespace quiventra
