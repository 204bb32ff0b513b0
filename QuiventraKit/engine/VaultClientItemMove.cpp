#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/VaultID.h"

// Moving an item between vaults: an item is sealed under a label naming its vault, so it is copied
// into the target vault under a new id first and the original deleted afterwards. No failure loses
// the item; one after the upload leaves it in both vaults.

namespace quiventra {

namespace {

QString movedButKeptNotice(const QString& name) {
    return noticeLabel(name) +
           QStringLiteral(" was copied to the other vault, but the original was changed on another device "
                          "and was kept.");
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

    VaultItem copy = *source;
    copy.id = VaultID::newID();
    copy.revision.reset();
    copy.folderId.reset(); // folders belong to one vault
    copy.vaultId = toVault;
    copy.updatedAt = nextUpdatedAt({source->updatedAt});
    const QString envelope = seal(copy, *targetKey);

    QCoro::Task<qint64> upload = putNewRow(copy.id, envelope, toVault, session);
    const qint64 revision = co_await upload;
    requireCurrent(session); // the copy arrives with the next sync
    copy.revision = revision;
    store(copy, envelope, revision, copy.updatedAt);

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
