/*
 * The folder is deleted on the server first, then in the cache and the model, and only then are
 * its items uploaded again, one by one, without the reference. A folder the server no longer has
 * counts as deleted; one that was changed elsewhere is kept and reported. The session taken at the
 * start is compared again after the requests, because a lock or sign-out can happen during a wait.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"

// Deleting a folder and then clearing it from the items that pointed to it.

namespace quiventra {

namespace {

const char* const changedNotice = "That folder was changed on another device, so it was not deleted.";

} // namespace

QCoro::Task<> VaultClient::deleteFolder(QString id) {
    const ActiveSession session = requireSession();
    // Stays empty when the cache does not know the folder; the request is then made without a base
    // revision.
    std::optional<qint64> baseRevision;
    if (m_cache) {
        const auto cached = m_cache->folders.constFind(id);
        if (cached != m_cache->folders.cend())
            baseRevision = cached->revision;
    }

    std::optional<APIError> failure;
    try {
        // Capturing by reference works because this coroutine's frame keeps session, id and
        // baseRevision until the await below has ended.
        QCoro::Task<qint64> request = authorized<qint64>(RequestScope::write, [&] {
            return serverClient().deleteFolder(session.token, id, baseRevision);
        });
        co_await request;
    } catch (const APIError& error) {
        failure = error;
    }

    if (failure && failure->status() != 404) {
        if (!failure->isConflict())
            throw *failure;
        const std::optional<Row>& current = failure->current();
        const bool ownRow = current && current->id == id;
        // A conflict whose row has this id but is marked deleted, or has no data, means another
        // device deleted the folder: the code goes on as after a 404.
        const bool goneThere = ownRow && (current->deleted || !current->data);
        if (!goneThere) {
            if (!isCurrent(session))
                throw VaultError(VaultError::Code::locked);
            adoptFolder(current, failure->rowMissing(), id);
            // With neither this folder's row nor word that it is missing, the failure does not
            // tell what the server holds, so a sync has to.
            if (!ownRow && !failure->rowMissing())
                co_await catchUpQuietly();
            setNotice(QString::fromUtf8(changedNotice));
            throw VaultError(VaultError::Code::changedElsewhere);
        }
    }

    if (!isCurrent(session))
        throw VaultError(VaultError::Code::locked);
    if (m_cache)
        m_cache->folders.remove(id);
    QList<VaultFolder> folders = m_folders;
    folders.removeIf([&id](const VaultFolder& folder) { return folder.id == id; });
    assign(m_folders, std::move(folders), &VaultClient::foldersChanged);
    saveCache();

    // Iterates over a copy, since clearFolder stores, adopts or removes items while the loop is
    // waiting.
    const VaultItemList snapshot = m_items.list();
    for (const VaultItem& item : snapshot) {
        if (item.folderId != id)
            continue;
        QCoro::Task<> clearing = clearFolder(id, item, session);
        co_await clearing;
        if (!isCurrent(session))
            throw VaultError(VaultError::Code::locked); // the remaining items keep their reference
    }
}

// One upload per try, at most two tries; every failure is silent and leaves the reference in place.
QCoro::Task<> VaultClient::clearFolder(QString folderID, VaultItem item, const ActiveSession& session) {
    // For example, try 0 conflicts at revision 5 and the server's row, at 7, is adopted; try 1
    // then uploads on the revision the cache holds by that time. A second conflict still adopts
    // the row, but ends there.
    for (int attempt = 0;; ++attempt) {
        const qint64 expected = m_generation;
        if (expected != session.generation || item.folderId != folderID || !m_cache)
            co_return;
        const auto cached = m_cache->items.constFind(item.id);
        if (cached == m_cache->items.cend())
            co_return;
        const qint64 baseRevision = cached->revision;

        const QString updatedAt = nextUpdatedAt({item.updatedAt});
        // Only this by-value copy changes here; the model keeps the reference until the upload has
        // succeeded and store runs.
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
        // An envelope still empty after a throwing seal ends the attempt before anything is sent.
        if (envelope.isEmpty())
            co_return;

        std::optional<qint64> revision;
        std::optional<APIError> failure;
        try {
            QCoro::Task<qint64> upload = authorized<qint64>(RequestScope::write, [&] {
                return serverClient().putItem(session.token, item.id, envelope, baseRevision, item.vaultId);
            });
            revision = co_await upload;
        } catch (const APIError& error) {
            failure = error;
        } catch (const std::exception&) {
            // A local sign-out or backoff: nothing to retry.
        }
        if (revision) {
            // If the generation moved on during the upload, the server has the new row but nothing
            // is stored locally.
            if (m_generation == expected) {
                item.revision = *revision;
                store(item, envelope, *revision, updatedAt);
            }
            co_return;
        }
        if (!failure || !failure->isConflict() || m_generation != expected)
            co_return;
        const std::optional<Row>& current = failure->current();
        if (current && current->id == item.id) {
            adopt(*current);
        } else if (failure->rowMissing()) {
            removeItemLocally(item.id);
        }
        std::optional<VaultItem> now = this->item(item.id);
        if (!now || attempt == 1)
            co_return;
        // The check at the top of the loop sees this fresh item, so one that another device has
        // put in a different folder is left alone.
        item = std::move(*now);
    }
}

} // namespace quiventra
