#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/held/HeldRowReading.h"
#include "QuiventraKit/engine/held/HeldWriteFailure.h"
#include "QuiventraKit/engine/held/HeldWriteNotice.h"
#include "QuiventraKit/engine/held/RestoredServer.h"

// Writes the lock cut off, and rows a restored server lost: held in the cache, sent by the next
// sync. What they send is sealed; nothing of them is opened while the vault is locked.

namespace quiventra {

void VaultClient::hold(const QList<HeldWrite>& writes) {
    if (!m_cache)
        return;
    bool added = false;
    for (const HeldWrite& write : writes) {
        if (m_cache->heldWrites.contains(write)) // a held write that the lock cut off once more
            continue;
        m_cache->heldWrites.append(write);
        added = true;
    }
    if (added)
        saveCache();
}

bool VaultClient::holdIfCutOff(const ActiveSession& session, const HeldWrite& write) {
    // The session's token outlives a lock, not a sign-out: the cache is still the one the write
    // was made for.
    if (unchangedSince(session.generation) || m_state == State::loggedOut || !m_cache ||
        m_signOutToken != session.token)
        return false;
    hold({write});
    return true;
}

bool VaultClient::holdRowsTheServerLost(const SyncResponse& complete) {
    if (!m_cache)
        return false;
    const SyncMerge::KeyLookup keys = [this](const QString& vaultID) {
        return key(vaultID);
    };
    const QList<HeldWrite> lost = RestoredServer::lostRows(*m_cache, complete, keys);
    hold(lost);
    return !lost.isEmpty();
}

QCoro::Task<> VaultClient::sendHeldWrites(const ActiveSession& session) {
    const SyncMerge::KeyLookup keys = [this](const QString& vaultID) {
        return key(vaultID);
    };
    QList<HeldWriteNotice::Unsent> unsent;
    while (m_cache && !m_cache->heldWrites.isEmpty()) {
        const HeldWrite write = m_cache->heldWrites.constFirst();
        std::optional<HeldRowContent> content;
        if (write.sendsRow())
            content = HeldRowReading::open(write, *m_cache, keys);
        // Named before it is sent: a deletion takes the name with it.
        HeldWriteNotice::Unsent notSent{
            .kind = write.kind, .sentBack = write.sentBack, .name = heldName(write, content), .id = write.id};
        bool sent = true;
        if (write.sendsRow() && !content) {
            notSent.unreadable = true; // not this device's write: never sent, nor kept
            sent = false;
        } else {
            try {
                QCoro::Task<> sending = sendHeld(write, std::move(content), session);
                co_await sending;
            } catch (const EngineGone&) {
                throw;
            } catch (const std::exception& error) {
                if (!isCurrent(session))
                    throw; // locked again: held for the next unlock (or gone with a sign-out)
                if (HeldWriteFailure::mayPassLater(error))
                    break; // held, with those after it, for the next sync
                notSent.reason = HeldWriteFailure::reason(error);
                sent = false;
            }
        }
        requireCurrent(session);
        m_cache->heldWrites.removeOne(write);
        saveCache();
        if (!sent)
            unsent.append(notSent);
    }
    if (!unsent.isEmpty())
        setNotice(HeldWriteNotice::text(unsent));
}

QCoro::Task<> VaultClient::sendHeld(HeldWrite write, std::optional<HeldRowContent> content,
                                    const ActiveSession& session) {
    switch (write.kind) {
    case HeldWrite::Kind::item:
    case HeldWrite::Kind::folder:
    case HeldWrite::Kind::vault:
        return resendRow(std::move(write), std::move(*content), session);
    case HeldWrite::Kind::move:
        return finishMove(std::move(write));
    case HeldWrite::Kind::itemDeletion:
    case HeldWrite::Kind::folderDeletion:
    case HeldWrite::Kind::vaultDeletion:
        break;
    }
    return resendDeletion(std::move(write), session);
}

void VaultClient::storeHeld(const HeldWrite& write, HeldRowContent content, qint64 revision) {
    const QString data = QString::fromUtf8(write.data.value_or(QByteArray()));
    if (auto* item = std::get_if<VaultItem>(&content)) {
        item->revision = revision;
        store(std::move(*item), data, revision, QString::fromUtf8(write.updatedAt));
    } else if (auto* folder = std::get_if<VaultFolder>(&content)) {
        storeFolder(std::move(*folder), data, revision);
    } else {
        storeVault(write.id, revision, data, QString::fromUtf8(write.protectedKey.value_or(QByteArray())));
    }
}

QString VaultClient::heldName(const HeldWrite& write, const std::optional<HeldRowContent>& content) const {
    if (content)
        return std::visit([](const auto& opened) { return opened.name; }, *content);
    // Nothing of its own to read: the name the cache knows the thing by.
    const HeldWrite::Kind subject = HeldWrite::subjectOf(write.kind);
    if (subject == HeldWrite::Kind::folder) {
        if (const std::optional<VaultFolder> found = folder(write.id))
            return found->name;
    } else if (subject == HeldWrite::Kind::vault) {
        if (const std::optional<Vault> found = vault(write.id))
            return found->name;
    } else if (const std::optional<VaultItem> found = item(write.id)) {
        return found->name;
    }
    return QString();
}

} // namespace quiventra
