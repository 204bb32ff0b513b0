#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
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
    std::optional<Row> cachedRow;
    if (m_cache) {
        const auto found = m_cache->items.constFind(item.id);
        if (found != m_cache->items.cend())
            cachedRow = found.value();
    }

    const bool isNew = !item.revision;
    QString updatedAt;
    if (isNew) {
        // A new item this device uploaded before, unanswered, may be known here by now (a sync
        // brought it): the server's reply to this upload tells whose row that is.
        if ((existing || cachedRow) && !m_unansweredUploads.any(item.id))
            throw VaultError(VaultError::Code::missingDraftRevision);
        updatedAt = nextUpdatedAt({});
    } else {
        updatedAt = nextUpdatedAt(
            {existing ? std::optional<QString>(existing->updatedAt) : std::nullopt, item.updatedAt});
    }

    if (isNew)
        item.ensureTypeData();

    // A save never moves an item: the vault it is stored in wins over the one the edit names.
    if (cachedRow)
        item.vaultId = cachedRow->vaultID();
    else if (existing)
        item.vaultId = existing->vaultId;
    const QString vaultID = item.vaultId;

    if (item.folderId) {
        const bool folderInVault =
            std::any_of(m_folders.cbegin(), m_folders.cend(), [&item](const VaultFolder& folder) {
                return folder.id == *item.folderId && folder.vaultId == item.vaultId;
            });
        if (!folderInVault)
            item.folderId.reset();
    }

    PreparedSave prepared(std::move(item), existing, isNew);
    item = prepared.stampedAt(updatedAt);
    const QString envelope = seal(item, vaultKey(vaultID));
    const std::optional<qint64> baseRevision = item.revision;
    const QString token = session.token;
    const QString id = item.id;

    const HeldWrite held{.kind = HeldWrite::Kind::item,
                         .id = id,
                         .vaultId = Vault::fieldFor(vaultID),
                         .data = envelope.toUtf8(),
                         .updatedAt = updatedAt.toUtf8(),
                         .baseRevision = baseRevision};

    m_unansweredUploads.note(id, envelope);
    std::optional<qint64> revision;
    std::optional<Row> own;
    try {
        QCoro::Task<qint64> upload = authorized<qint64>(RequestScope::write, [&] {
            return onceMoreAfterNetworkFailure(this, sessionClient(), [&](const APIClient& client) {
                return client.putItem(token, id, envelope, baseRevision, vaultID);
            });
        });
        Attempt<qint64> sent = co_await attempt(std::move(upload));
        if (!sent.failure) {
            revision = sent.value;
        } else {
            if (!sent.failure->isConflict())
                throw *sent.failure;
            requireCurrent(session);
            const ServerCopy server = ServerCopy::of(*sent.failure, id);
            if (std::optional<VaultItem> stored = prepared.earlierAttempt(server, vaultKey(vaultID))) {
                // An earlier attempt of this save reached the server, sealed then; only its reply
                // was lost. The server's row is the save.
                m_unansweredUploads.answered(id);
                const QString stamped = stored->updatedAt;
                store(*stored, QString::fromUtf8(*server.row->data), server.row->revision, stamped);
                co_return SaveOutcome{std::move(*stored), false};
            }
            if (mayTakeOwnRow && server.state == ServerCopy::State::stored &&
                m_unansweredUploads.holds(id, *server.row->data)) {
                own = *server.row;
            } else {
                QCoro::Task<SaveOutcome> copy =
                    keepConflictCopy(std::move(prepared), updatedAt, server, session);
                co_return co_await copy;
            }
        }
    } catch (const EngineGone&) {
        throw;
    } catch (...) {
        if (holdIfCutOff(session, held)) // the failure, or the wait the lock ended, reached no one
            throw VaultError(VaultError::Code::locked);
        throw;
    }
    if (own) {
        QCoro::Task<SaveOutcome> over = saveOverOwnRow(prepared.unstamped(), *own); // holds its own write
        co_return co_await over;
    }

    // Answered: not held even when the lock came since, the next sync brings the stored row.
    requireCurrent(session);
    m_unansweredUploads.answered(id);
    item.revision = *revision;
    store(item, envelope, *revision, updatedAt);
    co_return SaveOutcome{std::move(item), false};
}

QCoro::Task<SaveOutcome> VaultClient::saveOverOwnRow(VaultItem prepared, Row own) {
    adopt(own);
    prepared.revision = own.revision;
    if (prepared.createdAt.isEmpty()) {
        if (const std::optional<VaultItem> stored = item(prepared.id))
            prepared.createdAt = stored->createdAt; // the creation was that upload
    }
    return uploadItem(std::move(prepared), false);
}

} // namespace quiventra
