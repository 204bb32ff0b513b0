/*
 * Deletes an item on the server first and locally only after that, so a failed request leaves the
 * item in place. An item already gone there counts as removed, while one changed elsewhere is kept
 * and ends in changedElsewhere, which moveItem catches to report a kept original.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultError.h"

namespace quiventra {

namespace {

const char* const changedNotice = "That item was changed on another device, so it was not deleted.";

} // namespace

QCoro::Task<> VaultClient::deleteItem(QString id) {
    const ActiveSession session = requireSession();
    if (!m_cache || !m_cache->items.contains(id)) {
        removeItemFromModel(id); // only in the decrypted model: nothing to tell the server
        co_return;
    }
    const qint64 baseRevision = m_cache->items.value(id).revision;

    std::optional<APIError> failure;
    try {
        QCoro::Task<qint64> request = authorized<qint64>(
            RequestScope::write, [&] { return serverClient().deleteItem(session.token, id, baseRevision); });
        co_await request;
    } catch (const APIError& error) {
        failure = error;
    }

    bool removed = !failure || failure->status() == 404;
    if (failure && failure->isConflict()) {
        if (!isCurrent(session))
            throw VaultError(VaultError::Code::locked);
        const std::optional<Row>& current = failure->current();
        // The row counts only if it has this id; otherwise the branch below syncs to learn the
        // item's state.
        if (current && current->id == id) {
            if (current->deleted || !current->data) {
                removed = true;
            } else {
                adopt(*current);
                setNotice(QString::fromUtf8(changedNotice));
                throw VaultError(VaultError::Code::changedElsewhere);
            }
        } else {
            co_await catchUpQuietly();
            setNotice(QString::fromUtf8(changedNotice));
            throw VaultError(VaultError::Code::changedElsewhere);
        }
    }
    // Reached with failures other than a 404 or a conflict, such as a lost network.
    if (!removed)
        throw *failure;

    // The server's deletion stands even if the session ended during the wait; only the local
    // removal is skipped.
    if (!isCurrent(session))
        throw VaultError(VaultError::Code::locked);
    removeItemLocally(id);
}

} // namespace quiventra
