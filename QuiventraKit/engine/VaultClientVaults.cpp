/*
 * Creates and deletes vaults on the server first and only then changes the local cache. Both tasks
 * take the session at the start and check that it is still current after the wait, so that a reply
 * never lands in the cache of a session that has since changed. Local changes end the same way in
 * both: the cached rows are edited, everything is decrypted again and the cache is saved.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/ServerCopy.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/model/VaultID.h"

// Looking vaults up, creating and deleting them, and dropping one with its contents locally.

namespace quiventra {

std::optional<Vault> VaultClient::vault(const QString& id) const {
    for (const Vault& vault : m_vaults) {
        if (vault.id == id)
            return vault;
    }
    return std::nullopt;
}

QCoro::Task<Vault> VaultClient::createVault(QString name) {
    const ActiveSession session = requireSession();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw VaultError(VaultError::Code::emptyVaultName);

    const QString id = VaultID::newID();
    QString protectedKey;
    {
        // Only the sealed form is kept: the engine's copy of the key comes back through decryptAll().
        SecretBytes vaultKey = VaultCrypto::randomBytes(VaultCrypto::keyBytes);
        // Opening must supply the same label, so a key sealed under this id does not open as the
        // key of another vault.
        protectedKey = VaultCrypto::seal(session.key, vaultKey.view(), AD::vault(id));
        VaultCrypto::wipe(vaultKey);
    }
    const QString data =
        VaultCrypto::seal(session.key, Vault(id, std::nullopt, trimmed).plaintextJSON(), AD::vaultMeta(id));
    // The limit applies to the sealed text in UTF-8 bytes, not to the typed name, and is checked
    // before anything is sent.
    if (data.toUtf8().size() > maxRowBytes)
        throw VaultError(VaultError::Code::itemTooLarge);

    QCoro::Task<qint64> upload = authorized<qint64>(RequestScope::write, [&] {
        // The id and both sealed texts are made once, outside this lambda. A repeat therefore
        // sends identical contents, which lets the conflict check below recognise an upload whose
        // reply was lost.
        return onceMoreAfterNetworkFailure(this, [&] {
            return serverClient().putVault(session.token, id, data, protectedKey, std::nullopt);
        });
    });
    const Attempt<qint64> sent = co_await attempt(std::move(upload));
    std::optional<qint64> revision = sent.value;
    if (sent.failure) {
        // A conflict that holds exactly what was sent means an earlier attempt arrived.
        const ServerCopy server =
            sent.failure->isConflict() ? ServerCopy::of(*sent.failure, id) : ServerCopy();
        // Both sealed texts must match. A conflict with other contents is thrown on like any other
        // failure.
        if (!server.holds(data) || server.row->protectedKey != protectedKey.toUtf8())
            throw *sent.failure;
        revision = server.row->revision;
    }

    requireCurrent(session);
    co_return storeVault(id, *revision, data, protectedKey);
}

QCoro::Task<> VaultClient::deleteVault(QString id) {
    const ActiveSession session = requireSession();
    if (id == Vault::defaultID())
        throw VaultError(VaultError::Code::defaultVaultIsFixed);
    // An id the cache does not hold ends quietly, without a request.
    if (!m_cache || !m_cache->vaults.contains(id))
        co_return;

    QCoro::Task<qint64> request = authorized<qint64>(
        RequestScope::write, [&] { return serverClient().deleteVault(session.token, id, std::nullopt); });
    const Attempt<qint64> sent = co_await attempt(std::move(request));
    if (sent.failure && sent.failure->status() != 404) // 404: already gone, which is what was asked
        throw *sent.failure;

    requireCurrent(session);
    removeVaultLocally(id);
}

// Rows go before decryptAll() runs, so the decrypted state is rebuilt without the vault and its
// contents.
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
        m_cache->vaults.insert(id, Row{id, revision, false, data.toUtf8(),
                                       Timestamp::string(m_clocks.clock()).toUtf8(), std::nullopt,
                                       protectedKey.toUtf8()});
    }
    decryptAll(ItemChanges::rows);
    saveCache();
    // The result is read back from the decrypted list, not built from the arguments, so a vault
    // that did not make it into that list ends in an error.
    std::optional<Vault> stored = vault(id);
    if (!stored)
        throw VaultError(VaultError::Code::unknownVault);
    return std::move(*stored);
}

} // namespace quiventra
