/*
 * Merges a sync response into the cache through SyncMerge and brings the decrypted model and the
 * user's notices in line with the outcome. When rows changed, the model is decrypted again;
 * refused items then join the suspicious ids. The two acceptability checks pass single pairs of
 * rows to SyncMerge along with this client's keys.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/sync/SyncMerge.h"

namespace quiventra {

qint64 VaultClient::apply(const SyncResponse& response, bool allowRevisionDecrease) {
    if (!m_cache)
        return 0;
    const SyncMerge::KeyLookup keys = [this](const QString& vaultID) {
        return key(vaultID);
    };
    const SyncMerge::MergeReport report = SyncMerge::apply(*m_cache, response, allowRevisionDecrease, keys);
    if (report.changed > 0)
        decryptAll(ItemChanges::reset);
    // Runs after decryptAll, so the names it looks up in m_items are those of the merged cache.
    flagSuspicious(report.refusedItemIDs);
    if (report.vaultRefused)
        setNotice(QStringLiteral(
            "The server sent an unreadable version of a vault. This device kept its own copy."));
    return report.changed;
}

bool VaultClient::vaultRowIsAcceptable(const Row& server, const Row& cached) const {
    return SyncMerge::vaultRowIsAcceptable(server, cached, key(Vault::defaultID()));
}

bool VaultClient::isAcceptable(const Row& server, const Row& cached) const {
    return SyncMerge::isAcceptable(server, cached, [this](const QString& vaultID) { return key(vaultID); });
}

void VaultClient::flagSuspicious(const QStringList& ids) {
    QStringList added;
    for (const QString& id : ids) {
        // The second test drops repeats within one report: with b already flagged, the ids a, a, b
        // add just a.
        if (!m_suspiciousItemIDs.contains(id) && !added.contains(id))
            added.append(id);
    }
    if (added.isEmpty())
        return;
    assign(m_suspiciousItemIDs, m_suspiciousItemIDs + added, &VaultClient::suspiciousItemIDsChanged);

    QStringList names;
    for (const QString& id : added) {
        if (const VaultItemEntry* entry = m_items.find(id))
            names.append(entry->item.name.isEmpty() ? QStringLiteral("Untitled") : entry->item.name);
    }
    // An id without an entry in m_items gives no name, so the notice that quotes one needs both
    // counts to be 1.
    if (added.size() == 1 && names.size() == 1) {
        setNotice(QStringLiteral("The server sent an older or unreadable version of \u201C") + names.first() +
                  QStringLiteral("\u201D. This device kept its own copy."));
    } else {
        setNotice(
            QStringLiteral(
                "The server sent older or unreadable versions of %1 items. This device kept its own copies.")
                .arg(added.size()));
    }
}

} // namespace quiventra
