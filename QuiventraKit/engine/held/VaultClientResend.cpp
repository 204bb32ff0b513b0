#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/writes/PreparedSave.h"
#include "QuiventraKit/engine/writes/ServerCopy.h"

// Sending a held write (HeldWrite) again: the sealed row as it was sent, on the revision it was
// made over, with the rules of the write it belongs to.

namespace quiventra {

QCoro::Task<> VaultClient::resendRow(HeldWrite write, HeldRowContent content, const ActiveSession& session) {
    const QString token = session.token;
    const QString id = write.id;
    const QString data = QString::fromUtf8(*write.data);
    const QString protectedKey = QString::fromUtf8(write.protectedKey.value_or(QByteArray()));
    const std::optional<QString> vaultID(write.vaultID());
    const std::optional<qint64> baseRevision = write.baseRevision;
    const bool isItem = write.kind == HeldWrite::Kind::item;
    const auto put = [&](const APIClient& client) {
        if (write.kind == HeldWrite::Kind::vault)
            return client.putVault(token, id, data, protectedKey, baseRevision);
        if (write.kind == HeldWrite::Kind::folder)
            return client.putFolder(token, id, data, baseRevision, vaultID);
        return client.putItem(token, id, data, baseRevision, vaultID);
    };

    if (isItem)
        m_unansweredUploads.note(id, data);
    QCoro::Task<qint64> upload = authorized<qint64>(
        RequestScope::write, [&] { return onceMoreAfterNetworkFailure(this, sessionClient(), put); });
    Attempt<qint64> sent = co_await attempt(std::move(upload));
    if (sent.failure) {
        if (!sent.failure->isConflict())
            throw *sent.failure;
        requireCurrent(session);
        const ServerCopy server = ServerCopy::of(*sent.failure, id);
        if (isItem && server.state == ServerCopy::State::stored && !server.holds(data) &&
            m_unansweredUploads.holds(id, *server.row->data)) {
            // An earlier upload of this device, its answer lost: the held edit goes over it, as a
            // save goes over its own row.
            write.baseRevision = server.row->revision;
            QCoro::Task<> over = resendRow(std::move(write), std::move(content), session);
            co_await over;
            co_return;
        }
        if (!server.holds(data) || server.row->protectedKey != write.protectedKey) {
            // A folder or vault holds only its name: the server's stands, and the sync brings it.
            if (!isItem)
                throw VaultError(VaultError::Code::changedElsewhere);
            // Another writer's copy of an item: as a save would, the edit is kept beside it.
            const VaultItem& item = std::get<VaultItem>(content);
            QCoro::Task<SaveOutcome> copy = keepConflictCopy(PreparedSave(item, std::nullopt, !baseRevision),
                                                             item.updatedAt, server, session);
            co_await copy;
            co_return;
        }
        sent.value = server.row->revision; // the write that the lock cut off had arrived
    }
    requireCurrent(session);
    if (isItem)
        m_unansweredUploads.answered(id);
    storeHeld(write, std::move(content), *sent.value);
}

QCoro::Task<> VaultClient::finishMove(HeldWrite move) {
    // Finished only from where the lock left it: a source changed since on this device is the
    // user's to move again (a copy that arrived comes with the sync).
    if (!move.vaultId || !m_cache || !m_cache->items.contains(move.id) ||
        m_cache->items.value(move.id).revision != move.baseRevision)
        co_return;
    try {
        // The copy's id is derived from the item and the vault: the one stored before is found again.
        QCoro::Task<VaultItem> moving = moveItem(move.id, *move.vaultId);
        co_await moving;
    } catch (const VaultError& error) {
        if (error.code() != VaultError::Code::changedElsewhere)
            throw;
        // The source changed on another device meanwhile: both stay, and the move's notice says so.
    }
}

QCoro::Task<> VaultClient::resendDeletion(HeldWrite deletion, const ActiveSession& session) {
    const QString& id = deletion.id;
    try {
        switch (deletion.kind) {
        case HeldWrite::Kind::itemDeletion:
            // Over the revision the user deleted, not the cached one: a newer copy from another
            // device is kept. One no longer cached is gone here already.
            if (m_cache && m_cache->items.contains(id)) {
                QCoro::Task<> deleting = sendItemDeletion(id, deletion.baseRevision, session);
                co_await deleting;
            }
            break;
        case HeldWrite::Kind::folderDeletion: {
            QCoro::Task<> deleting = sendFolderDeletion(id, deletion.baseRevision, session);
            co_await deleting;
            QCoro::Task<> clearing = clearFromItems(id, session);
            co_await clearing;
            break;
        }
        case HeldWrite::Kind::vaultDeletion:
            if (m_cache && m_cache->vaults.contains(id)) {
                QCoro::Task<> deleting = sendVaultDeletion(id, session);
                co_await deleting;
            }
            break;
        case HeldWrite::Kind::item:
        case HeldWrite::Kind::folder:
        case HeldWrite::Kind::vault:
        case HeldWrite::Kind::move:
            break;
        }
    } catch (const VaultError& error) {
        if (error.code() != VaultError::Code::changedElsewhere)
            throw;
        // Changed on another device meanwhile: kept with the server's copy, and the deletion's
        // notice says so.
    }
}

} // namespace quiventra
