#include "QuiventraKit/engine/held/HeldRowReading.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

namespace quiventra::HeldRowReading {

namespace {

// Whether the write names the vault that the cached row of its id lies in (any vault when none is
// cached): a save never moves a row to another vault.
bool inCachedVault(const HeldWrite& write, const CachedVault::Rows& rows) {
    const auto cached = rows.constFind(write.id);
    return cached == rows.cend() || cached->vaultID() == write.vaultID();
}

// The vault's sealed key opens as that vault's, to the key this device holds of it, if any.
bool holdsTheVaultsKey(const HeldWrite& write, const SecretBytes& accountKey, const SecretBytes* known) {
    const SecretBytes sealed =
        VaultCrypto::open(accountKey, write.protectedKey.value_or(QByteArray()), AD::vault(write.id));
    if (sealed.size() != VaultCrypto::keyBytes)
        return false;
    return !known || VaultCrypto::constantTimeEquals(sealed.view(), known->view());
}

std::optional<HeldRowContent> opened(const HeldWrite& write, const CachedVault& cache,
                                     const SyncMerge::KeyLookup& keyFor) {
    switch (write.kind) {
    case HeldWrite::Kind::item: {
        const SecretBytes* key = keyFor(write.vaultID());
        if (!key || !inCachedVault(write, cache.items))
            return std::nullopt;
        return write.openItem(*key);
    }
    case HeldWrite::Kind::folder: {
        const SecretBytes* key = keyFor(write.vaultID());
        if (!key || !inCachedVault(write, cache.folders))
            return std::nullopt;
        return write.openFolder(*key);
    }
    case HeldWrite::Kind::vault: {
        const SecretBytes* accountKey = keyFor(Vault::defaultID());
        if (!accountKey || !holdsTheVaultsKey(write, *accountKey, keyFor(write.id)))
            return std::nullopt;
        return write.openVault(*accountKey);
    }
    case HeldWrite::Kind::move:
    case HeldWrite::Kind::itemDeletion:
    case HeldWrite::Kind::folderDeletion:
    case HeldWrite::Kind::vaultDeletion:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<HeldRowContent> open(const HeldWrite& write, const CachedVault& cache,
                                   const SyncMerge::KeyLookup& keyFor) {
    try {
        return opened(write, cache, keyFor);
    } catch (const CryptoError&) {
    } catch (const JSONCodingError&) {
    }
    return std::nullopt;
}

} // namespace quiventra::HeldRowReading
