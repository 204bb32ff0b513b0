/*
 * Renames a vault by sealing its document under the new name and uploading it with the sealed key
 * unchanged. A conflict is settled by the row the server returns: the same document counts as
 * success, a different one is written over once, and a deleted vault is dropped locally. Where the
 * rename is given up after a conflict, a notice is set for the user and changedElsewhere is
 * thrown.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/held/VaultClientHolding.h"
#include "QuiventraKit/engine/writes/ServerCopy.h"

namespace quiventra {

namespace {

const char* const keepsChangingNotice =
    "That vault keeps changing on another device, so your change was not applied.";
const char* const deletedNotice = "That vault was deleted on another device, so your change was not applied.";
const char* const changedNotice = "That vault was changed on another device, so your change was not applied.";

} // namespace

QCoro::Task<Vault> VaultClient::renameVault(QString id, QString name) {
    const ActiveSession session = requireSession();
    if (id == Vault::defaultID())
        throw VaultError(VaultError::Code::defaultVaultIsFixed);
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw VaultError(VaultError::Code::emptyVaultName);

    // A rename needs both the cached row, for its revision and sealed key, and the decrypted
    // vault, whose other contents are sealed again along with the new name.
    std::optional<Vault> renamed = vault(id);
    if (!m_cache || !m_cache->vaults.contains(id) || !m_cache->vaults.value(id).protectedKey || !renamed)
        throw VaultError(VaultError::Code::unknownVault);
    const Row cached = m_cache->vaults.value(id);
    const QString protectedKey =
        QString::fromUtf8(*cached.protectedKey); // the vault's key is not sealed again

    // This changes a local copy only. The vault list keeps the old name until storeVault runs
    // after the server has accepted the new one.
    renamed->name = trimmed;
    const QString data = VaultCrypto::seal(m_vaultKey, renamed->plaintextJSON(), AD::vaultMeta(id));
    if (data.toUtf8().size() > maxRowBytes)
        throw VaultError(VaultError::Code::itemTooLarge);

    qint64 baseRevision = cached.revision;
    bool mayRetry = true;
    // At most two rounds. If the cached revision is 4 and the server is at 6, the second upload
    // goes out on base 6; should the server be at 7 by then, the rename is given up.
    for (;;) {
        QCoro::Task<qint64> upload = authorized<qint64>(RequestScope::write, [&] {
            return onceMoreAfterNetworkFailure(this, sessionClient(), [&](const APIClient& client) {
                return client.putVault(session.token, id, data, protectedKey, baseRevision);
            });
        });
        // Built anew in each round, because a held write must carry the base revision of the
        // upload it stands for.
        const HeldWrite held{.kind = HeldWrite::Kind::vault,
                             .id = id,
                             .data = data.toUtf8(),
                             .protectedKey = protectedKey.toUtf8(),
                             .baseRevision = baseRevision};
        QCoro::Task<Attempt<qint64>> sending = attempt(holdingIfCutOff(session, held, std::move(upload)));
        const Attempt<qint64> sent = co_await sending;
        if (sent.failure && !sent.failure->isConflict())
            throw *sent.failure;
        requireCurrent(session);
        if (!sent.failure)
            co_return storeVault(id, *sent.value, data, protectedKey);

        // As with a folder, the new name is sent once more on the server's revision. A vault row
        // without its sealed key opens nothing here, so it counts as deleted there.
        const ServerCopy server = ServerCopy::of(*sent.failure, id);
        if (server.state == ServerCopy::State::stored && server.row->protectedKey) {
            const Row& current = *server.row;
            // The document is sealed once, before the loop, so an attempt that arrived without its
            // reply is found again by comparing envelopes.
            if (server.holds(data)) // this very document is stored already
                co_return storeVault(id, current.revision, data, protectedKey);
            if (mayRetry) {
                mayRetry = false;
                baseRevision = current.revision;
                continue;
            }
            // The server's row is checked against the row cached when the rename began. If it is
            // not acceptable, the cache keeps what it has.
            if (m_cache && vaultRowIsAcceptable(current, cached))
                m_cache->vaults.insert(id, current);
            decryptAll(ItemChanges::rows);
            saveCache();
            setNotice(QString::fromUtf8(keepsChangingNotice));
            throw VaultError(VaultError::Code::changedElsewhere);
        }
        // Reached for a deleted row and for a stored one without its sealed key. The vault goes
        // from the cache together with its items and folders.
        if (server.state != ServerCopy::State::unknown) {
            removeVaultLocally(id);
            setNotice(QString::fromUtf8(deletedNotice));
            throw VaultError(VaultError::Code::changedElsewhere);
        }
        break; // no usable server row: catch up below, outside the handler
    }

    // A failed sync is swallowed in there, so the notice and the error below still reach the user.
    co_await catchUpQuietly();
    setNotice(QString::fromUtf8(changedNotice));
    throw VaultError(VaultError::Code::changedElsewhere);
}

} // namespace quiventra
