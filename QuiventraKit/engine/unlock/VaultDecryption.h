#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"
#include "QuiventraKit/engine/cache/CachedVault.h"
#include "QuiventraKit/engine/items/OrderedItems.h"
#include "QuiventraKit/engine/items/VaultItemList.h"
#include "QuiventraKit/engine/unlock/SealedItems.h"
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultFolder.h"
#include "QuiventraKit/model/VaultItem.h"

#include <QList>

#include <map>

// Turning the sealed snapshot into the decrypted model: vault keys, vaults, items and folders.
namespace quiventra::VaultDecryption {

struct Model {
    std::map<QString, SecretBytes> vaultKeys; // the keys of the vaults other than the default one
    QList<Vault> vaults;                      // the default vault first, then the others in order
    VaultItemList items;                      // in list order
    OrderedItems::Index index;                // the items by id
    QList<VaultFolder> folders;
    qint64 unreadable = 0; // rows whose key, envelope or document could not be read
};

// Never fails: a row that cannot be read is counted in `unreadable` (a vault whose name alone is
// unreadable is listed without a name). In the offline configuration only login items remain,
// minimised for filling, and folders are not read. Item rows are opened on the thread pool (each
// row alone), from `sealed` when it holds the cache's item rows, else from the rows made ready
// here; the call returns when all are done.
Model decrypt(const CachedVault& cache, const SecretBytes& accountKey, bool offlineOnly,
              SealedItems sealed = SealedItems());

// The list order: names by the user's locale, ignoring letter case; equal names by id.
bool itemOrder(const VaultItem& a, const VaultItem& b);
bool vaultOrder(const Vault& a, const Vault& b);
bool folderOrder(const VaultFolder& a, const VaultFolder& b);

} // namespace quiventra::VaultDecryption
