/*
 * Derives each sealable form of one save from the same prepared item, working on copies so the
 * save itself stays unchanged. The time enters only through stampedAt, and earlierAttempt depends
 * on that: it stamps this save with the time found in the server's document and compares the
 * resulting bytes.
 */
#include "QuiventraKit/engine/writes/PreparedSave.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/VaultLimits.h"
#include "QuiventraKit/engine/writes/ServerCopy.h"
#include "QuiventraKit/model/Wipe.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

namespace quiventra {

PreparedSave::PreparedSave(VaultItem prepared, std::optional<VaultItem> existing, bool isNew)
    : m_prepared(std::move(prepared)), m_existing(std::move(existing)), m_isNew(isNew) {}

VaultItem PreparedSave::stampedAt(const QString& updatedAt) const {
    VaultItem item = m_prepared;
    if (m_isNew && item.createdAt.isEmpty())
        item.createdAt = updatedAt;
    item.updatedAt = updatedAt;
    // Keeps the password the edit replaces, the newest maxPasswordHistory entries at most.
    if (m_existing && m_existing->login && !m_existing->login->password.isEmpty() && item.login &&
        item.login->password != m_existing->login->password) {
        // Entries are appended, so the oldest stand in front: with a full history the excess is 1
        // and index 0 goes.
        item.passwordHistory.append(PasswordHistoryEntry(m_existing->login->password, updatedAt));
        const qsizetype excess = item.passwordHistory.size() - VaultLimits::maxPasswordHistory;
        if (excess > 0)
            item.passwordHistory.remove(0, excess);
    }
    return item;
}

PreparedSave PreparedSave::copiedAs(const QString& id, const QString& name) const {
    PreparedSave copy = *this;
    copy.m_prepared.id = id;
    copy.m_prepared.name = name;
    // The existing item and m_isNew carry over, so the copy still gains the replaced password in
    // its history, and an empty creation time is filled only if the edited item was itself new.
    copy.m_prepared.revision.reset();
    return copy;
}

std::optional<VaultItem> PreparedSave::earlierAttempt(const ServerCopy& server,
                                                      const SecretBytes& key) const {
    // ServerCopy::of reports stored only for a row with data, which the dereferences below rely
    // on.
    if (server.state != ServerCopy::State::stored || server.row->vaultID() != m_prepared.vaultId)
        return std::nullopt;
    try {
        const SecretBytes plaintext = VaultCrypto::open(
            key, *server.row->data, AD::item(m_prepared.id, std::optional<QString>(m_prepared.vaultId)));
        const VaultItem stored = VaultItem::fromPlaintext(m_prepared.id, std::nullopt, plaintext.view());
        // With the stored time put in, a remaining byte difference means other content.
        VaultItem item = stampedAt(stored.updatedAt);
        const Wipe::OnExit<QByteArray> document(item.plaintextJSON());
        if (QByteArrayView(*document) != plaintext.view())
            return std::nullopt;
        item.revision = server.row->revision;
        return item;
    } catch (const CryptoError&) {
        return std::nullopt;
    } catch (const JSONCodingError&) {
        return std::nullopt;
    }
}

} // namespace quiventra
