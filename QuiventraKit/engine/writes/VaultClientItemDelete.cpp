/*
 * Deletes an item on the server and removes it from this device once the server no longer has it.
 * A success, a 404 and a conflict over a deleted row lead to the same local removal, while other
 * failures throw. deleteItem has a cut-off deletion held; moving an item calls sendItemDeletion
 * directly, because there the whole move is held instead.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/held/VaultClientHolding.h"
#include "QuiventraKit/engine/writes/ServerCopy.h"

namespace quiventra {

namespace {

const char* const changedNotice = "That item was changed on another device, so it was not deleted.";

} // namespace

QCoro::Task<> VaultClient::deleteItem(QString id) {
    const ActiveSession session = requireSession();
    const std::optional<qint64> baseRevision = cachedRevision(&CachedVault::items, id);
    const HeldWrite held = HeldWrite::deletion(HeldWrite::Kind::itemDeletion, id, baseRevision);
    QCoro::Task<> deleting = holdingIfCutOff(session, held, sendItemDeletion(id, baseRevision, session));
    co_await deleting;
}

QCoro::Task<> VaultClient::sendItemDeletion(QString id, std::optional<qint64> baseRevision,
                                            const ActiveSession& session) {
    if (!baseRevision) {
        removeItemFromModel(id); // only in the decrypted model: nothing to tell the server
        co_return;
    }
    // The base revision lets the server refuse a stale deletion: with 5 cached here and 6 stored
    // there, the reply is a conflict and the item stays.
    QCoro::Task<qint64> request = authorized<qint64>(
        RequestScope::write, [&] { return sessionClient().deleteItem(session.token, id, *baseRevision); });
    const Attempt<qint64> sent = co_await attempt(std::move(request));
    const std::optional<APIError>& failure = sent.failure;

    bool removed = !failure || failure->status() == 404;
    if (failure && failure->isConflict()) {
        requireCurrent(session);
        const ServerCopy server = ServerCopy::of(*failure, id);
        if (server.state == ServerCopy::State::deleted) {
            removed = true;
        } else if (server.state == ServerCopy::State::stored) {
            adopt(*server.row);
            setNotice(QString::fromUtf8(changedNotice));
            // moveItem catches this code to report that the original was kept, so a different code
            // would change how a move ends.
            throw VaultError(VaultError::Code::changedElsewhere);
        } else {
            // Unlike a folder's deletion, an item's takes nothing from a reply without its row, not
            // even "missing": the sync brings whatever the server holds.
            co_await catchUpQuietly();
            setNotice(QString::fromUtf8(changedNotice));
            throw VaultError(VaultError::Code::changedElsewhere);
        }
    }
    if (!removed)
        throw *failure;

    // The session may have ended during the request, and its answer must not alter another
    // session's items.
    requireCurrent(session);
    removeItemLocally(id);
}

} // namespace quiventra
