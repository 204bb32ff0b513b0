#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/held/HeldWriteFailure.h"
#include "QuiventraKit/engine/held/HeldWriteNotice.h"
#include "QuiventraKit/engine/held/RestoredServer.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

// Writes the lock cut off, and rows a restored server lost: held in the cache, sent by the next
// sync. What they send is sealed; nothing of them is opened while the vault is locked.

namespace quiventra {

bool VaultClient::holdIfCutOff(const ActiveSession& session, const HeldWrite& write) {
    // The session's token outlives a lock, not a sign-out: the cache is still the one the write
    // was made for.
    if (unchangedSince(session.generation) || m_state == State::loggedOut || !m_cache ||
        m_signOutToken != session.token)
        return false;
    if (!m_cache->heldWrites.contains(write)) { // else a held write that the lock cut off once more
        m_cache->heldWrites.append(write);
        saveCache();
    }
    return true;
}

QCoro::Task<Attempt<qint64>> VaultClient::holdingIfCutOff(const ActiveSession& session, HeldWrite write,
                                                          QCoro::Task<Attempt<qint64>> sending) {
    Attempt<qint64> sent;
    try {
        sent = co_await sending;
    } catch (const EngineGone&) {
        throw;
    } catch (...) {
        if (holdIfCutOff(session, write))
            throw VaultError(VaultError::Code::locked);
        throw;
    }
    if (sent.failure && holdIfCutOff(session, write))
        throw VaultError(VaultError::Code::locked);
    co_return sent;
}

void VaultClient::holdRowsTheServerLost(const SyncResponse& complete) {
    if (!m_cache)
        return;
    const SyncMerge::KeyLookup keys = [this](const QString& vaultID) {
        return key(vaultID);
    };
    const QList<HeldWrite> lost = RestoredServer::lostRows(*m_cache, complete, keys);
    for (const HeldWrite& write : lost) {
        if (!m_cache->heldWrites.contains(write))
            m_cache->heldWrites.append(write);
    }
    if (!lost.isEmpty())
        saveCache();
}

QCoro::Task<> VaultClient::sendHeldWrites(const ActiveSession& session) {
    QList<HeldWriteNotice::Unsent> unsent;
    while (m_cache && !m_cache->heldWrites.isEmpty()) {
        const HeldWrite write = m_cache->heldWrites.constFirst();
        std::optional<QString> failure;
        try {
            QCoro::Task<> sending =
                write.kind == HeldWrite::Kind::move ? finishMove(write) : resendRow(write, session);
            co_await sending;
        } catch (const EngineGone&) {
            throw;
        } catch (const std::exception& error) {
            if (!isCurrent(session))
                throw; // locked again: held for the next unlock (or gone with a sign-out)
            if (HeldWriteFailure::mayPassLater(error))
                break; // held, with those after it, for the next sync
            failure = HeldWriteFailure::reason(error);
        }
        requireCurrent(session);
        m_cache->heldWrites.removeOne(write);
        saveCache();
        if (failure)
            unsent.append({write.kind, write.sentBack, heldName(write), *failure});
    }
    if (!unsent.isEmpty())
        setNotice(HeldWriteNotice::text(unsent));
}

void VaultClient::storeHeld(const HeldWrite& write, qint64 revision) {
    if (!m_cache)
        return;
    try {
        switch (write.kind) {
        case HeldWrite::Kind::item: {
            VaultItem item = write.openItem(vaultKey(write.vaultID()));
            item.revision = revision;
            store(std::move(item), QString::fromUtf8(*write.data), revision,
                  QString::fromUtf8(write.updatedAt));
            return;
        }
        case HeldWrite::Kind::folder:
            storeFolder(write.openFolder(vaultKey(write.vaultID())), QString::fromUtf8(*write.data),
                        revision);
            return;
        case HeldWrite::Kind::vault:
            storeVault(write.id, revision, QString::fromUtf8(*write.data),
                       QString::fromUtf8(*write.protectedKey));
            return;
        case HeldWrite::Kind::move:
            return;
        }
    } catch (const VaultError&) {
    } catch (const CryptoError&) {
    } catch (const JSONCodingError&) {
    }
    // Unreadable here (a row kept over a restored server as it was): cached as the server took it.
    CachedVault::Rows& table = write.kind == HeldWrite::Kind::item     ? m_cache->items
                               : write.kind == HeldWrite::Kind::folder ? m_cache->folders
                                                                       : m_cache->vaults;
    table.insert(write.id, write.rowAt(revision));
    saveCache();
}

QString VaultClient::heldName(const HeldWrite& write) const {
    try {
        switch (write.kind) {
        case HeldWrite::Kind::item:
            return write.openItem(vaultKey(write.vaultID())).name;
        case HeldWrite::Kind::folder:
            return write.openFolder(vaultKey(write.vaultID())).name;
        case HeldWrite::Kind::vault:
            return write.openVault(vaultKey(Vault::defaultID())).name;
        case HeldWrite::Kind::move:
            break;
        }
        const std::optional<VaultItem> source = item(write.id);
        return source ? source->name : QString();
    } catch (const VaultError&) {
    } catch (const CryptoError&) {
    } catch (const JSONCodingError&) {
    }
    return QString();
}

} // namespace quiventra
