#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QString>

#include <optional>

namespace quiventra {

class SecretBytes;
struct ServerCopy;

// An item save made ready to seal, all but its time stamp. The moment of sealing enters the sealed
// document only through the fields stamped here (besides the envelope's random nonce), so a save
// sealed again later is the same save stamped with another time.
class PreparedSave {
public:
    // `prepared` has its type data, vault and folder resolved; `existing` is the model's copy of the
    // item before this save, if any; `isNew` when the item has no server revision yet.
    PreparedSave(VaultItem prepared, std::optional<VaultItem> existing, bool isNew);

    // The item as prepared, before any stamp.
    const VaultItem& unstamped() const { return m_prepared; }
    // The item as this save seals it at `updatedAt`: that modification time, the creation time of a
    // new item that has none, and the replaced password kept in the history as changed then.
    VaultItem stampedAt(const QString& updatedAt) const;
    // The same save made of a copy of the item: under `id` and `name`, with no revision.
    PreparedSave copiedAs(const QString& id, const QString& name) const;

    // The server's copy met in a conflict, when it is an earlier attempt of this save whose reply
    // was lost: a row of the item's vault that opens under `key` and the item's label to exactly
    // the document this save seals at the modification time that document carries. Nothing for
    // any other copy (another writer's content, another row's envelope, anything unreadable).
    // Returns the item so stamped, with the row's revision.
    std::optional<VaultItem> earlierAttempt(const ServerCopy& server, const SecretBytes& key) const;

private:
    VaultItem m_prepared;
    std::optional<VaultItem> m_existing;
    bool m_isNew;
};

} // namespace quiventra
