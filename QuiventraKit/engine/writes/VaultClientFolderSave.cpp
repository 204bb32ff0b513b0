/*
 * Seals a folder and uploads it, then records the accepted row in the cache and the sorted folder
 * list. A conflict showing this very envelope counts as success; another stored row is answered
 * with one more upload on its revision, and what conflicts after that ends in a notice and a
 * throw. storeFolder records a write that arrived, while adoptFolder takes the server's side and
 * also serves the folder deletion.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/held/VaultClientHolding.h"
#include "QuiventraKit/engine/writes/ServerCopy.h"
#include "QuiventraKit/model/Timestamp.h"

#include <algorithm>

// Creating and renaming folders, and taking over the server's folder row after a conflict.

namespace quiventra {

namespace {

const char* const keepsChangingNotice =
    "That folder keeps changing on another device, so your change was not applied.";
const char* const deletedNotice =
    "That folder was deleted on another device, so your change was not applied.";
const char* const changedNotice =
    "That folder was changed on another device, so your change was not applied.";

} // namespace

QCoro::Task<VaultFolder> VaultClient::saveFolder(VaultFolder folder) {
    const ActiveSession session = requireSession();
    folder.name = folder.name.trimmed();
    // A stored folder stays in the vault of its cached row, whatever the caller passed.
    if (m_cache) {
        const auto cached = m_cache->folders.constFind(folder.id);
        if (cached != m_cache->folders.cend())
            folder.vaultId = cached->vaultID();
    }
    // The vault selects the key and is part of the label, so it must be settled before this point.
    const QString envelope = VaultCrypto::seal(vaultKey(folder.vaultId), folder.plaintextJSON(),
                                               AD::folder(folder.id, std::optional<QString>(folder.vaultId)));
    // Measured in UTF-8 bytes, the form in which the envelope is cached, and checked before
    // anything is sent.
    if (envelope.toUtf8().size() > maxRowBytes)
        throw VaultError(VaultError::Code::itemTooLarge);

    const QString id = folder.id;
    const std::optional<QString> vaultID(folder.vaultId);
    // Empty for a folder that has no revision yet. Between tries only this value changes: the
    // envelope is sealed once, because its random nonce would make a second sealing differ and
    // holds() could no longer recognise an earlier attempt.
    std::optional<qint64> baseRevision = folder.revision;
    for (bool firstAttempt = true;; firstAttempt = false) {
        QCoro::Task<qint64> upload = authorized<qint64>(RequestScope::write, [&] {
            return onceMoreAfterNetworkFailure(this, sessionClient(), [&](const APIClient& client) {
                return client.putFolder(session.token, id, envelope, baseRevision, vaultID);
            });
        });
        // Built anew on each pass, so a held write carries the base revision of the try that was
        // cut off.
        const HeldWrite held{.kind = HeldWrite::Kind::folder,
                             .id = id,
                             .vaultId = Vault::fieldFor(vaultID),
                             .data = envelope.toUtf8(),
                             .baseRevision = baseRevision};
        QCoro::Task<Attempt<qint64>> sending = attempt(holdingIfCutOff(session, held, std::move(upload)));
        const Attempt<qint64> sent = co_await sending;
        if (!sent.failure) {
            requireCurrent(session);
            co_return storeFolder(std::move(folder), envelope, *sent.value);
        }
        if (!sent.failure->isConflict())
            throw *sent.failure;
        requireCurrent(session);

        // Unlike an item edit, which is kept as a copy beside the server's, a folder holds only its
        // name: this device's name is sent once more on the server's revision, and what still
        // conflicts takes the server's row.
        const ServerCopy server = ServerCopy::of(*sent.failure, id);
        if (server.state == ServerCopy::State::stored) {
            // This case must come before the retry, or a write whose reply was lost would be sent
            // again on top of itself.
            if (server.holds(envelope)) // an earlier attempt arrived
                co_return storeFolder(std::move(folder), envelope, server.row->revision);
            if (firstAttempt) {
                // For example, a save based on revision 4 that meets revision 6 is sent again on
                // 6; if the server has reached 7 by then, the second conflict takes the server's
                // row.
                baseRevision = server.row->revision; // this device's name wins once
                continue;
            }
            adoptFolder(server, id);
            setNotice(QString::fromUtf8(keepsChangingNotice));
            throw VaultError(VaultError::Code::changedElsewhere);
        }
        if (server.isGone()) {
            adoptFolder(server, id);
            setNotice(QString::fromUtf8(deletedNotice));
            throw VaultError(VaultError::Code::changedElsewhere);
        }
        // Only the unknown state gets here, with no row to adopt.
        co_await catchUpQuietly();
        setNotice(QString::fromUtf8(changedNotice));
        throw VaultError(VaultError::Code::changedElsewhere);
    }
}

VaultFolder VaultClient::storeFolder(VaultFolder folder, const QString& envelope, qint64 revision) {
    folder.revision = revision;
    if (m_cache) {
        // The upload's answer is just a revision, so the row is put together from what was sent,
        // with this device's clock for its time.
        m_cache->folders.insert(folder.id, Row{folder.id, revision, false, envelope.toUtf8(),
                                               Timestamp::string(m_clocks.clock()).toUtf8(),
                                               Vault::fieldFor(folder.vaultId), std::nullopt});
    }
    QList<VaultFolder> folders = m_folders;
    // The old entry goes before the new one is appended, so a rename leaves one entry per id, and
    // sorting then moves it to its new place.
    folders.removeIf([&folder](const VaultFolder& existing) { return existing.id == folder.id; });
    folders.append(folder);
    std::stable_sort(folders.begin(), folders.end(), &VaultClient::folderOrder);
    assign(m_folders, std::move(folders), &VaultClient::foldersChanged);
    saveCache();
    return folder;
}

void VaultClient::adoptFolder(const ServerCopy& server, const QString& id) {
    // An unknown reply proves neither a new row nor an absence, so the cached folder stays.
    if (server.state == ServerCopy::State::unknown)
        return;
    if (m_cache) {
        if (server.state == ServerCopy::State::stored)
            m_cache->folders.insert(id, *server.row);
        else
            m_cache->folders.remove(id);
    }
    // The server's row is sealed, so the model is decrypted again from the updated cache instead
    // of being edited directly.
    decryptAll(ItemChanges::rows);
    saveCache();
}

} // namespace quiventra
