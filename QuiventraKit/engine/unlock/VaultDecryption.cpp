/*
 * Builds the decrypted model of a cached vault from the account key. Data flows in a fixed order:
 * vault rows yield the vault keys, folders are opened with those keys, and items need both the
 * keys and the folders' vaults. Rows that cannot be opened or parsed are counted and left out, so
 * one bad row does not stop the rest. Items are read on the thread pool, while vaults and folders
 * are read on the calling thread.
 */
#include "QuiventraKit/engine/unlock/VaultDecryption.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

#include "QuiventraKit/engine/items/NameOrder.h"
#include "QuiventraKit/engine/unlock/ItemReading.h"
#include "QuiventraKit/model/Vault.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace quiventra::VaultDecryption {

namespace {

// Equal names fall back to the id, so entries with different ids have a fixed order; std::sort
// alone may place equal elements either way round.
template <typename T> bool nameThenID(const T& a, const T& b) {
    const int order = NameOrder::compare(a.name, b.name);
    if (order != 0)
        return order < 0;
    return a.id < b.id;
}

// `memory`: locked for a key, the heap for a document's text.
std::optional<SecretBytes> tryOpen(const SecretBytes& key, QByteArrayView envelope, const QString& label,
                                   SecretBytes::Memory memory) {
    try {
        // Just CryptoError becomes an empty result; other exceptions pass through to the caller.
        return VaultCrypto::open(key, envelope, label, memory);
    } catch (const CryptoError&) {
        return std::nullopt;
    }
}

// The key a row of `vaultID` opens with, or nullptr when the device holds none.
const SecretBytes* keyOf(const QString& vaultID, const SecretBytes& accountKey,
                         const std::map<QString, SecretBytes>& vaultKeys) {
    // Rows of the default vault open with the account key itself. readVaults skips that id, so the
    // map holds no key for it.
    if (vaultID == Vault::defaultID())
        return &accountKey;
    const auto found = vaultKeys.find(vaultID);
    // Points into the caller's map, so the map must keep this entry while the pointer is in use.
    return found == vaultKeys.end() ? nullptr : &found->second;
}

// The plaintext of an item or folder row under `label`, or nothing when this device cannot open it.
std::optional<SecretBytes> openRow(const Row& row, const QString& label, const SecretBytes& accountKey,
                                   const std::map<QString, SecretBytes>& vaultKeys) {
    const SecretBytes* key = keyOf(row.vaultID(), accountKey, vaultKeys);
    // Reads row.data unchecked: the caller must have ruled out a row without data, as readFolders
    // does.
    return key ? tryOpen(*key, *row.data, label, SecretBytes::Memory::heap) : std::nullopt;
}

void readVaults(const CachedVault& cache, const SecretBytes& accountKey, Model& model) {
    for (const Row& row : cache.vaults) {
        if (row.deleted || row.id == Vault::defaultID() || !row.protectedKey)
            continue;
        std::optional<SecretBytes> key =
            tryOpen(accountKey, *row.protectedKey, AD::vault(row.id), SecretBytes::Memory::locked);
        // Without a key of the right size the vault is not listed, and its items, finding no key
        // in keyOf, count as unreadable too.
        if (!key || key->size() != VaultCrypto::keyBytes) {
            ++model.unreadable;
            continue;
        }
        model.vaultKeys.insert_or_assign(row.id, std::move(*key));
        // The name is optional from here on: with the key in hand the vault's items can be opened,
        // so missing or unreadable metadata gives a vault with an empty name and adds nothing to
        // the unreadable count.
        std::optional<Vault> vault;
        if (row.data) {
            if (std::optional<SecretBytes> plaintext =
                    tryOpen(accountKey, *row.data, AD::vaultMeta(row.id), SecretBytes::Memory::heap)) {
                try {
                    vault = Vault::fromPlaintext(row.id, row.revision, plaintext->view());
                } catch (const JSONCodingError&) {
                }
            }
        }
        model.vaults.append(vault ? std::move(*vault) : Vault(row.id, row.revision, QString()));
    }
}

// The vault of every folder read, when at least one was read (an item then keeps a folder of
// another vault only when that folder is not known at all).
using FolderVaults = QHash<QString, QString>;

FolderVaults folderVaults(const Model& model) {
    FolderVaults vaultOfFolder;
    for (const VaultFolder& folder : model.folders)
        vaultOfFolder.insert(folder.id, folder.vaultId);
    return vaultOfFolder;
}

// One item row, read on a worker thread from inputs no one changes meanwhile.
ItemReading::Read readItem(const SealedItems::Item& sealed, const SecretBytes& accountKey,
                           const std::map<QString, SecretBytes>& vaultKeys, const FolderVaults& vaultOfFolder,
                           bool offlineOnly) {
    const Row& row = *sealed.row;
    const SecretBytes* key = keyOf(row.vaultID(), accountKey, vaultKeys);
    // The second value, true, counts the row as unreadable; here there is no key for its vault, or
    // its envelope had no usable body.
    if (!key || !sealed.body)
        return {nullptr, true};
    VaultItem item;
    try {
        const SecretBytes plaintext =
            VaultCrypto::openBody(*key, *sealed.body, sealed.label, SecretBytes::Memory::heap);
        item = VaultItem::fromPlaintext(row.id, row.revision, plaintext.view());
    } catch (const CryptoError&) {
        return {nullptr, true};
    } catch (const JSONCodingError&) {
        return {nullptr, true};
    }
    // The vault is taken from the row, the same value that chose the key above.
    item.vaultId = row.vaultID();
    if (item.folderId) {
        const auto found = vaultOfFolder.constFind(*item.folderId);
        // An item in vault A loses its reference to a folder known to be in vault B, but keeps one
        // to a folder that was not read. With offlineOnly no folders are read, so the reference
        // passes this step unchanged.
        if (found != vaultOfFolder.constEnd() && *found != item.vaultId)
            item.folderId.reset();
    }
    if (offlineOnly) {
        std::optional<VaultItem> minimized = item.minimizedForFilling();
        // An item with no minimized form is skipped without counting as unreadable.
        if (!minimized)
            return {};
        item = std::move(*minimized);
    }
    return {std::make_shared<const VaultItemEntry>(std::move(item), *row.data), false};
}

void readItems(const CachedVault& cache, SealedItems sealed, const SecretBytes& accountKey, bool offlineOnly,
               Model& model) {
    // Rows sealed ahead serve just while they are still the cache's own. A default-made
    // SealedItems, or one from rows that have changed since, is replaced here.
    if (!sealed.isOf(cache.items))
        sealed = SealedItems(cache.items);
    const FolderVaults vaultOfFolder = folderVaults(model);
    // The workers share these references without a lock. That holds because readAll waits for them
    // and the model is not changed until it returns.
    ItemReading::Items items = ItemReading::readAll(sealed, [&](const SealedItems::Item& item) {
        return readItem(item, accountKey, model.vaultKeys, vaultOfFolder, offlineOnly);
    });
    model.items = std::move(items.list);
    model.index = std::move(items.index);
    // Added to the count, which already holds the vaults and folders that failed.
    model.unreadable += items.unreadable;
}

void readFolders(const CachedVault& cache, const SecretBytes& accountKey, Model& model) {
    for (const Row& row : cache.folders) {
        if (row.deleted || !row.data)
            continue;
        const QString vaultID = row.vaultID();
        const std::optional<SecretBytes> plaintext =
            openRow(row, AD::folder(row.id, row.vaultId), accountKey, model.vaultKeys);
        // No key for the folder's vault and a failed opening both end here and count once.
        if (!plaintext) {
            ++model.unreadable;
            continue;
        }
        try {
            VaultFolder folder = VaultFolder::fromPlaintext(row.id, row.revision, plaintext->view());
            folder.vaultId = vaultID;
            model.folders.append(std::move(folder));
        } catch (const JSONCodingError&) {
            ++model.unreadable;
        }
    }
}

} // namespace

Model decrypt(const CachedVault& cache, const SecretBytes& accountKey, bool offlineOnly, SealedItems sealed) {
    Model model;
    // Comes first because folders and items find their keys in model.vaultKeys.
    readVaults(cache, accountKey, model);
    // Folders first: an item's folder reference is checked against them as the item is read.
    if (!offlineOnly)
        readFolders(cache, accountKey, model);
    readItems(cache, std::move(sealed), accountKey, offlineOnly, model);
    // Items need no sort here, since readAll returns them in list order.
    std::sort(model.folders.begin(), model.folders.end(), &folderOrder);
    std::sort(model.vaults.begin(), model.vaults.end(), &vaultOrder);
    // Put in after the sort, so the default vault stays first whatever the others are called.
    model.vaults.prepend(Vault::defaultVault());
    return model;
}

// The decrypted list is not sorted with this: readAll orders entries by their own sortsBefore.
bool itemOrder(const VaultItem& a, const VaultItem& b) {
    return nameThenID(a, b);
}

bool vaultOrder(const Vault& a, const Vault& b) {
    return nameThenID(a, b);
}

bool folderOrder(const VaultFolder& a, const VaultFolder& b) {
    return nameThenID(a, b);
}

} // namespace quiventra::VaultDecryption
