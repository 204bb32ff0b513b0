/*
 * Creates and deletes vaults on the server and carries the result over to the cache. storeVault
 * and removeVaultLocally change the cached rows and then run decryptAll, which brings the
 * decrypted vaults in line with them, before saving the cache. A creation whose reply was lost is
 * recognised when it is tried again with the same id: the stored row is taken over, and a changed
 * name follows as a rename.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/held/VaultClientHolding.h"
#include "QuiventraKit/engine/writes/ServerCopy.h"
#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

// Looking vaults up, creating and deleting them, and dropping one with its contents locally.

namespace quiventra {

namespace {

// The name an earlier attempt of creating the vault `id` stored: the server's row of that id
// opens under the account key as that vault. A fresh id is this device's alone, so such a row is
// its own write. Nothing for any other row.
std::optional<QString> earlierCreation(const ServerCopy& server, const SecretBytes& accountKey,
                                       const QString& id) {
    if (server.state != ServerCopy::State::stored || !server.row->protectedKey)
        return std::nullopt;
    try {
        // The vault's key is opened only to prove that it opens and has the right length; the
        // caller keeps using the sealed form.
        if (VaultCrypto::open(accountKey, *server.row->protectedKey, AD::vault(id)).size() !=
            VaultCrypto::keyBytes)
            return std::nullopt;
        const SecretBytes document = VaultCrypto::open(accountKey, *server.row->data, AD::vaultMeta(id));
        return Vault::fromPlaintext(id, std::nullopt, document.view()).name;
    } catch (const CryptoError&) {
        // A row that does not open, or whose document cannot be read, is simply not this creation,
        // and the caller then reports the conflict.
        return std::nullopt;
    } catch (const JSONCodingError&) {
        return std::nullopt;
    }
}

} // namespace

// Returns a copy, so a caller may change it freely, as renameVault does with the name.
std::optional<Vault> VaultClient::vault(const QString& id) const {
    for (const Vault& vault : m_vaults) {
        if (vault.id == id)
            return vault;
    }
    return std::nullopt;
}

// The id comes from the caller, so a repeated attempt can use the same one. Each call makes a new
// vault key, which is why an earlier attempt is found by opening the server's row and not by
// comparing envelopes.
QCoro::Task<Vault> VaultClient::createVault(QString name, QString id) {
    const ActiveSession session = requireSession();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw VaultError(VaultError::Code::emptyVaultName);

    QString protectedKey;
    {
        // Only the sealed form is kept: the engine's copy of the key comes back through decryptAll().
        SecretBytes vaultKey = VaultCrypto::randomBytes(VaultCrypto::keyBytes);
        protectedKey = VaultCrypto::seal(m_vaultKey, vaultKey.view(), AD::vault(id));
        VaultCrypto::wipe(vaultKey);
    }
    const QString data =
        VaultCrypto::seal(m_vaultKey, Vault(id, std::nullopt, trimmed).plaintextJSON(), AD::vaultMeta(id));
    if (data.toUtf8().size() > maxRowBytes)
        throw VaultError(VaultError::Code::itemTooLarge);

    QCoro::Task<qint64> upload = authorized<qint64>(RequestScope::write, [&] {
        return onceMoreAfterNetworkFailure(this, sessionClient(), [&](const APIClient& client) {
            return client.putVault(session.token, id, data, protectedKey, std::nullopt);
        });
    });
    // No base revision is set, since the row is new; this matches the upload above.
    const HeldWrite held{.kind = HeldWrite::Kind::vault,
                         .id = id,
                         .data = data.toUtf8(),
                         .protectedKey = protectedKey.toUtf8()};
    QCoro::Task<Attempt<qint64>> sending = attempt(holdingIfCutOff(session, held, std::move(upload)));
    const Attempt<qint64> sent = co_await sending;
    if (!sent.failure) {
        requireCurrent(session);
        co_return storeVault(id, *sent.value, data, protectedKey);
    }

    if (!sent.failure->isConflict())
        throw *sent.failure;
    requireCurrent(session);
    const ServerCopy server = ServerCopy::of(*sent.failure, id);
    const std::optional<QString> storedName = earlierCreation(server, m_vaultKey, id);
    if (!storedName)
        throw *sent.failure;
    // An earlier attempt of this creation arrived, its reply lost: its key is the vault's key.
    const Row& stored = *server.row;
    // The server's sealed key and document are stored, not the ones made in this call. Caching the
    // new key would leave this device with a different key from the one in the server's row.
    Vault created = storeVault(id, stored.revision, QString::fromUtf8(*stored.data),
                               QString::fromUtf8(*stored.protectedKey));
    if (*storedName == trimmed)
        co_return created;
    // Suppose "Work" was stored, its reply was lost, and the user then tried again with "Home":
    // the vault is taken over as "Work" and renamed here. renameVault needs the cached row, so
    // storeVault has to come first.
    QCoro::Task<Vault> renaming = renameVault(id, trimmed); // the name was changed before this attempt
    co_return co_await renaming;
}

QCoro::Task<> VaultClient::deleteVault(QString id) {
    const ActiveSession session = requireSession();
    if (id == Vault::defaultID())
        throw VaultError(VaultError::Code::defaultVaultIsFixed);
    // A vault that is not cached counts as deleted already, and no request is sent.
    if (!m_cache || !m_cache->vaults.contains(id))
        co_return;
    const HeldWrite held = HeldWrite::deletion(HeldWrite::Kind::vaultDeletion, id, std::nullopt);
    QCoro::Task<> deleting = holdingIfCutOff(session, held, sendVaultDeletion(id, session));
    co_await deleting;
}

QCoro::Task<> VaultClient::sendVaultDeletion(QString id, const ActiveSession& session) {
    QCoro::Task<qint64> request = authorized<qint64>(
        RequestScope::write, [&] { return sessionClient().deleteVault(session.token, id, std::nullopt); });
    const Attempt<qint64> sent = co_await attempt(std::move(request));
    if (sent.failure && sent.failure->status() != 404) // 404: already gone, which is what was asked
        throw *sent.failure;

    // The local rows go only after the server has answered, so a failed deletion leaves the vault
    // and its contents in place.
    requireCurrent(session);
    removeVaultLocally(id);
}

// Items and folders are found by the vault id their rows resolve to and are dropped with the
// vault, so none are left in the cache without it.
void VaultClient::removeVaultLocally(const QString& id) {
    if (!m_cache)
        return;
    m_cache->vaults.remove(id);
    const auto inVault = [&id](const Row& row) {
        return row.vaultID() == id;
    };
    m_cache->items.removeIf([&](const CachedVault::Rows::iterator& row) { return inVault(row.value()); });
    m_cache->folders.removeIf([&](const CachedVault::Rows::iterator& row) { return inVault(row.value()); });
    decryptAll(ItemChanges::rows);
    saveCache();
}

Vault VaultClient::storeVault(const QString& id, qint64 revision, const QString& data,
                              const QString& protectedKey) {
    if (m_cache) {
        // The server's reply brings only a revision, so the row's time is taken from this device's
        // clock.
        m_cache->vaults.insert(id, Row{id, revision, false, data.toUtf8(),
                                       Timestamp::string(m_clocks.clock()).toUtf8(), std::nullopt,
                                       protectedKey.toUtf8()});
    }
    decryptAll(ItemChanges::rows);
    saveCache();
    std::optional<Vault> stored = vault(id);
    // The vault is read back from the decrypted list, so a row that did not turn into a vault
    // there ends in an error and not in a half-usable result.
    if (!stored)
        throw VaultError(VaultError::Code::unknownVault);
    return std::move(*stored);
}

} // namespace quiventra
