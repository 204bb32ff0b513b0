#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/PreparedSave.h"
#include "QuiventraKit/engine/ServerCopy.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/VaultID.h"

#include <QUuid>

// Moving an item between vaults: an item is sealed under a label naming its vault, so it is copied
// into the target vault under a new id first and the original deleted afterwards. No failure loses
// the item; one after the upload leaves it in both vaults until the move is tried again.

namespace quiventra {

namespace {

QString movedButKeptNotice(const QString& name) {
    return noticeLabel(name) +
           QStringLiteral(" was copied to the other vault, but the original was changed on another device "
                          "and was kept.");
}

// The id of the copy that moving this item into this vault makes. Every attempt of the move makes
// the same one, so a copy an earlier attempt stored (its reply lost, or the deletion after it
// failed) is found again at the server's conflict instead of being made twice.
QString copyID(const QString& itemID, const QString& vaultID) {
    static const QUuid moves(QStringLiteral("c659cf17-cbfd-41c2-8b5c-00b00779bdf5"));
    return QUuid::createUuidV5(moves, QString(itemID + u'/' + vaultID))
        .toString(QUuid::WithoutBraces)
        .toLower();
}

} // namespace

QCoro::Task<VaultItem> VaultClient::moveItem(QString id, QString toVault) {
    const ActiveSession session = requireSession();
    const std::optional<VaultItem> source = item(id);
    if (!source || !m_cache || !m_cache->items.contains(id))
        throw VaultError(VaultError::Code::notFound);
    const SecretBytes* targetKey = vault(toVault) ? key(toVault) : nullptr;
    if (!targetKey)
        throw VaultError(VaultError::Code::unknownVault);
    if (source->vaultId == toVault)
        co_return *source;
    const SecretBytes key = targetKey->clone();

    VaultItem unstamped = *source;
    unstamped.id = copyID(source->id, toVault);
    unstamped.revision.reset();
    unstamped.folderId.reset(); // folders belong to one vault
    unstamped.vaultId = toVault;
    const PreparedSave prepared(unstamped, std::nullopt, false);
    VaultItem copy = prepared.stampedAt(nextUpdatedAt({source->updatedAt}));
    QString envelope = seal(copy, key);

    QCoro::Task<qint64> upload = putNewRow(copy.id, envelope, toVault, session);
    Attempt<qint64> sent = co_await attempt(std::move(upload));
    if (sent.failure) {
        if (!sent.failure->isConflict())
            throw *sent.failure;
        requireCurrent(session);
        const ServerCopy server = ServerCopy::of(*sent.failure, copy.id);
        if (std::optional<VaultItem> stored = prepared.earlierAttempt(server, key)) {
            copy = std::move(*stored);
            envelope = QString::fromUtf8(*server.row->data);
            sent.value = server.row->revision;
        } else {
            // That id holds something else by now (the earlier copy, edited or deleted since):
            // this move copies afresh.
            copy.id = VaultID::newID();
            envelope = seal(copy, key);
            QCoro::Task<qint64> afresh = putNewRow(copy.id, envelope, toVault, session);
            sent.value = co_await afresh;
        }
    }
    requireCurrent(session); // the copy arrives with the next sync
    copy.revision = *sent.value;
    store(copy, envelope, *sent.value, copy.updatedAt);

    bool changedElsewhere = false;
    try {
        QCoro::Task<> removal = deleteItem(source->id);
        co_await removal;
    } catch (const VaultError& error) {
        if (error.code() != VaultError::Code::changedElsewhere)
            throw;
        changedElsewhere = true;
    }
    if (changedElsewhere) {
        setNotice(movedButKeptNotice(source->name));
        throw VaultError(VaultError::Code::changedElsewhere);
    }
    co_return copy;
}

} // namespace quiventra
