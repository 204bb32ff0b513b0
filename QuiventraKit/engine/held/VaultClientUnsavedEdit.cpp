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
    // Made ready and sealed as its save made it, so the resend stores what the save would have.
    try {
        const std::optional<VaultItem> existing = this->item(item.id);
        const std::optional<Row> cachedRow = this->cachedRow(&CachedVault::items, item.id);
        const QString updatedAt = saveTime(item, existing, cachedRow.has_value());
        const VaultItem stamped = prepareSave(std::move(item), existing, cachedRow).stampedAt(updatedAt);
        const SecretBytes* vaultKey = key(stamped.vaultId);
        if (!vaultKey)
            return false;
        hold({HeldWrite::itemSave(stamped, seal(stamped, *vaultKey))});
        return true;
    } catch (const VaultError&) {
        return false; // refused as its save would be again: too large for a row, or no draft any more
    }
}

} // namespace quiventra
