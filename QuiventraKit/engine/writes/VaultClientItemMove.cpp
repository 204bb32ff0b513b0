#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/held/VaultClientHolding.h"
#include "QuiventraKit/engine/writes/PreparedSave.h"
#include "QuiventraKit/model/VaultID.h"

#include <QUuid>

// Moving an item between vaults: an item is sealed under a label naming its vault, so it is copied
// into the target vault under a new id first and the original deleted afterwards. No failure loses
// the item; one after the upload leaves it in both vaults until the move is tried again. A move the
// lock cut off is held (HeldWrite) and finished by the first sync after the next unlock.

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
    return VaultID::derivedID(moves, itemID + u'/' + vaultID);
}

} // namespace

QCoro::Task<VaultItem> VaultClient::moveItem(QString id, QString toVault) {
    const ActiveSession session = requireSession();
    const std::optional<VaultItem> source = item(id);
    if (!source || !m_cache || !m_cache->items.contains(id))
        throw VaultError(VaultError::Code::notFound);
    if (!vault(toVault) || !key(toVault))
        throw VaultError(VaultError::Code::unknownVault);
    if (source->vaultId == toVault)
        co_return *source;

    VaultItem unstamped = *source;
    unstamped.id = copyID(source->id, toVault);
    unstamped.revision.reset();
    unstamped.folderId.reset(); // folders belong to one vault
    unstamped.vaultId = toVault;
    const HeldWrite held = HeldWrite::move(source->id, toVault, m_cache->items.value(id).revision);
    // The source's deletion is part of the move: a lock that cuts it off holds the move, which
    // finds its copy again, and no deletion of its own.
    QCoro::Task<VaultItem> moving =
        holdingIfCutOff(session, held,
                        copyThenDelete(source->id, PreparedSave(unstamped, std::nullopt, false),
                                       nextUpdatedAt({source->updatedAt}), session));
    std::optional<VaultItem> copy;
    try {
        copy = co_await moving;
    } catch (const VaultError& error) {
        if (error.code() != VaultError::Code::changedElsewhere)
            throw;
    }
    if (!copy) {
        setNotice(movedButKeptNotice(source->name));
        throw VaultError(VaultError::Code::changedElsewhere);
    }
    co_return std::move(*copy);
}

QCoro::Task<VaultItem> VaultClient::copyThenDelete(QString sourceID, PreparedSave copy, QString updatedAt,
                                                   const ActiveSession& session) {
    QCoro::Task<VaultItem> upload = putCopy(std::move(copy), std::move(updatedAt), session);
    VaultItem stored = co_await upload;
    QCoro::Task<> removal =
        sendItemDeletion(sourceID, cachedRevision(&CachedVault::items, sourceID), session);
    co_await removal;
    co_return stored;
}

} // namespace quiventra
