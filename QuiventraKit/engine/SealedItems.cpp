/*
 * Lists the rows that are not deleted and carry data, then decodes their envelopes and builds
 * their labels in parallel blocks.
 */
#include "QuiventraKit/engine/SealedItems.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/PoolWork.h"

#include <utility>

namespace quiventra {

SealedItems::SealedItems(const CachedVault::Rows& items) : m_rows(items) {
    for (const Row& row : std::as_const(m_rows)) { // never detached: it stays shared
        if (!row.deleted && row.data)
            m_items.push_back({&row, std::nullopt, QByteArray()});
    }
    // The list is complete before the blocks start, so it does not reallocate under them, and each
    // block writes only its own items.
    PoolWork::inBlocks(qsizetype(m_items.size()), [this](qsizetype begin, qsizetype end) {
        for (auto item = m_items.begin() + begin; item != m_items.begin() + end; ++item) {
            item->body = VaultCrypto::envelopeBody(*item->row->data);
            item->label = AD::item(item->row->id, item->row->vaultId).toUtf8();
        }
    });
}

} // namespace quiventra
