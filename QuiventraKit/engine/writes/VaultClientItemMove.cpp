#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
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
    std::optional<VaultItem> copy;
    bool changedElsewhere = false;
    try {
        QCoro::Task<VaultItem> upload = putCopy(PreparedSave(unstamped, std::nullopt, false),
                                                nextUpdatedAt({source->updatedAt}), session);
        copy = co_await upload;
        QCoro::Task<> removal = deleteItem(source->id);
        co_await removal;
    } catch (const EngineGone&) {
        throw;
    } catch (const VaultError& error) {
        if (error.code() != VaultError::Code::changedElsewhere) {
            if (holdIfCutOff(session, held)) // finished by the first sync after the next unlock
                throw VaultError(VaultError::Code::locked);
            throw;
        }
        changedElsewhere = true;
    } catch (...) {
        if (holdIfCutOff(session, held))
            throw VaultError(VaultError::Code::locked);
        throw;
    }
    if (changedElsewhere) {
        setNotice(movedButKeptNotice(source->name));
        throw VaultError(VaultError::Code::changedElsewhere);
    }
    co_return std::move(*copy);
}

} // namespace quiventra
