/*
 * Saves one item: the edit is stamped, sealed and uploaded on the revision it was based on, and
 * the accepted envelope then goes into the cache and the list. uploadItem drives the steps, and
 * sendSave hands back a new revision, a finished outcome, or the server's row when that row is an
 * earlier upload of this device. In the last case saveOverOwnRow adopts the row and runs
 * uploadItem once more with that path switched off, so the two cannot call each other without end.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/held/VaultClientHolding.h"
#include "QuiventraKit/engine/writes/PreparedSave.h"
#include "QuiventraKit/engine/writes/ServerCopy.h"

#include <algorithm>

namespace quiventra {

QCoro::Task<SaveOutcome> VaultClient::saveItem(VaultItem item) {
    return uploadItem(std::move(item), true);
}

QCoro::Task<SaveOutcome> VaultClient::uploadItem(VaultItem item, bool mayTakeOwnRow) {
    const ActiveSession session = requireSession();
    const std::optional<VaultItem> existing = this->item(item.id);
    const std::optional<Row> cachedRow = this->cachedRow(&CachedVault::items, item.id);
    // The time is worked out before prepareSave takes the item, because it depends on the revision
    // and time the edit came with.
    const QString updatedAt = saveTime(item, existing, cachedRow.has_value());
    const PreparedSave prepared = prepareSave(std::move(item), existing, cachedRow);
    item = prepared.stampedAt(updatedAt);
    const QString envelope = seal(item, vaultKey(item.vaultId));

    // Noted before anything is sent. If the reply is lost, a later conflict can then recognise
    // this envelope in the server's row as the device's own write.
    m_unansweredUploads.note(item.id, envelope);
    QCoro::Task<SentSave> sending =
        holdingIfCutOff(session, HeldWrite::itemSave(item, envelope),
                        sendSave(prepared, envelope, updatedAt, mayTakeOwnRow, session));
    SentSave sent = co_await sending;
    if (sent.outcome)
        co_return std::move(*sent.outcome);
    if (sent.ownRow) {
        QCoro::Task<SaveOutcome> over =
            saveOverOwnRow(prepared.unstamped(), *sent.ownRow); // holds its own write
        co_return co_await over;
    }

    // Answered: not held even when the lock came since, the next sync brings the stored row.
    requireCurrent(session);
    m_unansweredUploads.answered(item.id);
    item.revision = *sent.revision;
    store(item, envelope, *sent.revision, updatedAt);
    co_return SaveOutcome{std::move(item), false};
}

QString VaultClient::saveTime(const VaultItem& item, const std::optional<VaultItem>& existing,
                              bool cached) const {
    // An edit must be stamped later than both the stored item and the edit itself. With the stored
    // item at 10:00:05.000 and this clock at 10:00:03.000, the result is 10:00:05.001.
    if (item.revision) {
        return nextUpdatedAt(
            {existing ? std::optional<QString>(existing->updatedAt) : std::nullopt, item.updatedAt});
    }
    // A new item this device uploaded before, unanswered, may be known here by now (a sync brought
    // it): the server's reply to this upload tells whose row that is.
    if ((existing || cached) && !m_unansweredUploads.any(item.id))
        throw VaultError(VaultError::Code::missingDraftRevision);
    return nextUpdatedAt({});
}

PreparedSave VaultClient::prepareSave(VaultItem item, std::optional<VaultItem> existing,
                                      const std::optional<Row>& cachedRow) const {
    const bool isNew = !item.revision;
    if (isNew)
        item.ensureTypeData();

    // A save never moves an item: the vault it is stored in wins over the one the edit names.
    if (cachedRow)
        item.vaultId = cachedRow->vaultID();
    else if (existing)
        item.vaultId = existing->vaultId;

    // Checked only once the vault is settled above: a folder of another vault, or one no longer in
    // the list, is dropped and the item is saved without a folder.
    if (item.folderId) {
        const bool folderInVault =
            std::any_of(m_folders.cbegin(), m_folders.cend(), [&item](const VaultFolder& folder) {
                return folder.id == *item.folderId && folder.vaultId == item.vaultId;
            });
        if (!folderInVault)
            item.folderId.reset();
    }
    return PreparedSave(std::move(item), std::move(existing), isNew);
}

QCoro::Task<VaultClient::SentSave> VaultClient::sendSave(PreparedSave prepared, QString envelope,
                                                         QString updatedAt, bool mayTakeOwnRow,
                                                         const ActiveSession& session) {
    // The upload lambdas capture these by reference. As locals of this coroutine they live until
    // the awaited upload has ended.
    const QString token = session.token;
    const QString id = prepared.unstamped().id;
    const QString vaultID = prepared.unstamped().vaultId;
    const std::optional<qint64> baseRevision = prepared.unstamped().revision;
    QCoro::Task<qint64> upload = authorized<qint64>(RequestScope::write, [&] {
        return onceMoreAfterNetworkFailure(this, sessionClient(), [&](const APIClient& client) {
            return client.putItem(token, id, envelope, baseRevision, vaultID);
        });
    });
    Attempt<qint64> sent = co_await attempt(std::move(upload));
    if (!sent.failure)
        co_return SentSave{.revision = sent.value};
    if (!sent.failure->isConflict())
        throw *sent.failure;

    // The vault may have been locked during the upload, and the steps below need its key and
    // change its rows.
    requireCurrent(session);
    const ServerCopy server = ServerCopy::of(*sent.failure, id);
    if (std::optional<VaultItem> stored = prepared.earlierAttempt(server, vaultKey(vaultID))) {
        // An earlier attempt of this save reached the server, sealed then; only its reply was
        // lost. The server's row is the save.
        m_unansweredUploads.answered(id);
        const QString stamped = stored->updatedAt;
        store(*stored, QString::fromUtf8(*server.row->data), server.row->revision, stamped);
        co_return SentSave{.outcome = SaveOutcome{std::move(*stored), false}};
    }
    // The row is not this save but does hold an envelope noted earlier, so no other device's
    // change is at stake and the edit may go over it without a conflict copy.
    if (mayTakeOwnRow && server.state == ServerCopy::State::stored &&
        m_unansweredUploads.holds(id, *server.row->data))
        co_return SentSave{.ownRow = *server.row};
    QCoro::Task<SaveOutcome> copy = keepConflictCopy(std::move(prepared), updatedAt, server, session);
    co_return SentSave{.outcome = co_await copy};
}

// With the server's row at revision 7, the edit is sent again on base 7. Having a revision also
// takes it down the edit branch of saveTime, so it is stamped later than the adopted row and not
// refused as a draft.
QCoro::Task<SaveOutcome> VaultClient::saveOverOwnRow(VaultItem prepared, Row own) {
    adopt(own);
    prepared.revision = own.revision;
    if (prepared.createdAt.isEmpty()) {
        if (const std::optional<VaultItem> stored = item(prepared.id))
            prepared.createdAt = stored->createdAt; // the creation was that upload
    }
    // Passing false means that another conflict ends in sendSave, as an earlier attempt found or
    // as a conflict copy.
    return uploadItem(std::move(prepared), false);
}

} // namespace quiventra
