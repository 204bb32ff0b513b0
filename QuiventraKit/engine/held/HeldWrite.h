#pragma once

#include "QuiventraKit/api/Row.h"
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultFolder.h"
#include "QuiventraKit/model/VaultItem.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace quiventra {

class JSONValue;
class SecretBytes;

// What a held row stores, as this device reads it.
using HeldRowContent = std::variant<VaultItem, VaultFolder, Vault>;

// A write of this device still to reach the server, kept in the cached snapshot until it has: one
// that a lock cut off (its answer never came, or came when the session that asked was gone), or a
// row a restored server lost, to be sent back to it. It holds what the write sends, sealed as it
// was sent, and no key and no text: sending it needs no key, and what it says is read only once the
// vault is unlocked again.
struct HeldWrite {
    enum class Kind {
        item,           // an item row, new or over `baseRevision`
        folder,         // a folder row, likewise
        vault,          // a vault row with its sealed key, likewise
        move,           // moving the item `id`, as it stood at `baseRevision`, into the vault `vaultId`
        itemDeletion,   // deleting the item `id` at `baseRevision`
        folderDeletion, // deleting the folder `id` at `baseRevision` (none: whatever the server holds)
        vaultDeletion,  // deleting the vault `id` with its contents
    };

    Kind kind = Kind::item;
    QString id;
    std::optional<QString> vaultId; // an item's or folder's vault (none: the default), a move's target
    std::optional<QByteArray> data; // the sealed row; none for a move or a deletion
    std::optional<QByteArray> protectedKey; // a vault row's sealed key
    QByteArray updatedAt;                   // the row's modification time as the write stamped it
    std::optional<qint64> baseRevision;     // none: a new row
    bool sentBack = false;                  // a row this device kept over a restored server's

    // An item's save, `stamped` as it was sealed into `envelope`.
    static HeldWrite itemSave(const VaultItem& stamped, const QString& envelope);
    static HeldWrite move(const QString& itemID, const QString& toVault, qint64 sourceRevision);
    static HeldWrite deletion(Kind kind, const QString& id, std::optional<qint64> baseRevision);
    // A cached row the server lost, sent back over the server's own revision of it (none: it has none).
    static HeldWrite sendingBack(Kind kind, const Row& row, std::optional<qint64> serverRevision);

    // Whether it sends a row (an item, folder or vault) rather than a move or a deletion.
    bool sendsRow() const;
    // What a write of the kind changes: an item, a folder or a vault (a move and a deletion by the
    // kind of row they act on).
    static Kind subjectOf(Kind kind);
    // The row's vault, "default" when it names none.
    QString vaultID() const;

    // What the sealed row holds, opened under its label with the key of its vault (the account
    // vault key for a vault row), at the base revision; throws CryptoError or JSONCodingError.
    VaultItem openItem(const SecretBytes& key) const;
    VaultFolder openFolder(const SecretBytes& key) const;
    Vault openVault(const SecretBytes& accountKey) const;

    // Every field under its own name, absent optionals left out; throws WireDecodingError.
    static HeldWrite fromJSON(const JSONValue& value);
    JSONValue toJSON() const;

    bool operator==(const HeldWrite&) const = default;
};

} // namespace quiventra
