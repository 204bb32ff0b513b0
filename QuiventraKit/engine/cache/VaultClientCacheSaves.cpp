#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/cache/VaultStorage.h"
#include "QuiventraKit/engine/held/HeldWriteNotice.h"

#include <algorithm>

// Saving the snapshot, and what the outcomes of the saves mean for the held writes: those the store
// refused live in memory only, and the program must not end without a word about them.

namespace quiventra {

void VaultClient::saveCache() {
    if (!m_cache || m_configuration.offlineOnly)
        return;
    updateUnsavedHeldWrites(); // writes sent since are no longer at stake, writes held since are
    if (m_cacheWriter) {
        m_cacheWriter->save(*m_cache);
        return;
    }
    bool stored = true;
    try {
        m_configuration.storage->save(*m_cache);
    } catch (const std::exception&) {
        stored = false; // the change stays in memory and reaches the disk with the next save
    }
    noteSave(m_cache->heldWrites, stored);
}

void VaultClient::clearStoredCache() {
    if (m_cacheWriter)
        m_cacheWriter->clear();
    else
        m_configuration.storage->clear();
    knowStoredHeldWrites({});
}

void VaultClient::knowStoredHeldWrites(QList<HeldWrite> stored) {
    m_heldOnDisk.stored = std::move(stored);
    m_heldOnDisk.lastSaveFailed = false;
    updateUnsavedHeldWrites();
}

void VaultClient::noteSave(const QList<HeldWrite>& written, bool stored) {
    if (stored)
        m_heldOnDisk.stored = written;
    m_heldOnDisk.lastSaveFailed = !stored;
    updateUnsavedHeldWrites();
    if (stored || m_unsavedHeldWrites.isEmpty())
        return;
    const bool untold =
        std::any_of(m_unsavedHeldWrites.begin(), m_unsavedHeldWrites.end(),
                    [this](const HeldWrite& write) { return !m_heldOnDisk.told.contains(write); });
    if (!untold)
        return;
    m_heldOnDisk.told = m_unsavedHeldWrites;
    m_heldOnDisk.notice = unsavedHeldWritesText();
    setNotice(m_heldOnDisk.notice);
}

void VaultClient::updateUnsavedHeldWrites() {
    QList<HeldWrite> unsaved;
    if (m_heldOnDisk.lastSaveFailed && m_cache) {
        for (const HeldWrite& write : m_cache->heldWrites) {
            if (!m_heldOnDisk.stored.contains(write))
                unsaved.append(write);
        }
    }
    if (unsaved.isEmpty()) {
        m_heldOnDisk.retry.reset();
        m_heldOnDisk.told.clear();
        // What the notice warned of is safe now: a warning still shown would be untrue.
        if (const std::optional<QString> told = std::exchange(m_heldOnDisk.notice, std::nullopt);
            told && m_notice == told)
            setNotice(std::nullopt);
    } else if (!m_heldOnDisk.retry) {
        TimerSource& timers = m_clocks.timers ? *m_clocks.timers : TimerSource::shared();
        m_heldOnDisk.retry = timers.startSingleShot(saveRetryInterval, [this] {
            m_heldOnDisk.retry.reset();
            saveCache();
        });
    }
    assign(m_unsavedHeldWrites, std::move(unsaved), &VaultClient::unsavedHeldWritesChanged);
}

QString VaultClient::unsavedHeldWritesText() const {
    QList<HeldWriteNotice::Unsent> writes;
    for (const HeldWrite& write : m_unsavedHeldWrites)
        writes.append({write.kind, write.sentBack, heldName(write, std::nullopt), write.id, QString()});
    return HeldWriteNotice::notWritten(writes);
}

void VaultClient::tellOfUnreadableHeldWrites() {
    if (!m_cache || m_cache->unreadableHeldWrites.isEmpty() || m_toldOfUnreadableHeldWrites)
        return;
    m_toldOfUnreadableHeldWrites = true;
    setNotice(HeldWriteNotice::unreadable(m_cache->unreadableHeldWrites.size()));
}

} // namespace quiventra
