#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/held/HeldWriteFailure.h"
#include "QuiventraKit/engine/writes/PreparedSave.h"

// An edit whose save failed after its editor closed: no one is left to show the failure to or to
// save again, so the engine keeps the edit as it keeps a write a lock cut off, and says so.

namespace quiventra {

void VaultClient::keepUnsavedEdit(VaultItem item, const std::exception& failure) {
    const auto* refused = dynamic_cast<const VaultError*>(&failure);
    if (m_state != State::unlocked || !m_cache || (refused && refused->code() == VaultError::Code::locked))
        return;
    const QString notSaved =
        noticeLabel(item.name) + QStringLiteral(" was not saved. ") + HeldWriteFailure::reason(failure);
    if (HeldWriteFailure::mayPassLater(failure) && holdEdit(std::move(item))) {
        setNotice(notSaved +
                  QStringLiteral(" Your change is kept on this device and sent again with the next sync."));
        return;
    }
    setNotice(notSaved);
}

bool VaultClient::holdEdit(VaultItem item) {
    const SecretBytes* vaultKey = key(item.vaultId);
    if (!vaultKey)
        return false;
    const std::optional<VaultItem> existing = this->item(item.id);
    const QString updatedAt = nextUpdatedAt(
        {existing ? std::optional<QString>(existing->updatedAt) : std::nullopt, item.updatedAt});
    const QString id = item.id;
    const std::optional<QString> vaultId = Vault::fieldFor(item.vaultId);
    const std::optional<qint64> baseRevision = item.revision;
    const PreparedSave prepared(std::move(item), existing, !baseRevision);
    QString envelope;
    try {
        envelope = seal(prepared.stampedAt(updatedAt), *vaultKey);
    } catch (const VaultError&) {
        return false; // too large for a row: the next sync could not send it either
    }
    hold({{.kind = HeldWrite::Kind::item,
           .id = id,
           .vaultId = vaultId,
           .data = envelope.toUtf8(),
           .updatedAt = updatedAt.toUtf8(),
           .baseRevision = baseRevision}});
    return true;
}

} // namespace quiventra
