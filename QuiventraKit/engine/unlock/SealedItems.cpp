/*
 * Groups the live item rows into blocks on the calling thread, then has the pool decode each
 * block's envelope bodies and build its labels. The items point into the shared rows and into
 * their block's buffer, so both must outlive them.
 */
#include "QuiventraKit/engine/unlock/SealedItems.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/PoolWork.h"

#include <algorithm>
#include <utility>

namespace quiventra {

namespace {

// Decodes the block's bodies into its buffer, sized first; an envelope of no shape takes no room.
void seal(SealedItems::Block& block) {
    qsizetype total = 0;
    for (const SealedItems::Item& item : block.items)
        total += std::max<qsizetype>(VaultCrypto::envelopeBodySize(*item.row->data), 0);
    // Sized in full before the first view is taken: growing the buffer later could move it and
    // leave earlier views dangling.
    block.bodies = QByteArray(total, Qt::Uninitialized);
    char* out = block.bodies.data();
    for (SealedItems::Item& item : block.items) {
        const qsizetype size = VaultCrypto::envelopeBodySize(*item.row->data);
        if (size >= 0 && VaultCrypto::decodeEnvelopeBody(*item.row->data, out))
            item.body = QByteArrayView(out, size);
        // Moves on even when decoding failed, in step with the total: sizes 40, -1 and 60 give 100
        // bytes and offsets 0, 40 and 40.
        out += std::max<qsizetype>(size, 0);
        item.label = AD::item(item.row->id, item.row->vaultId).toUtf8();
    }
}

} // namespace

SealedItems::SealedItems(const CachedVault::Rows& items) : m_rows(items) {
    for (const Row& row : std::as_const(m_rows)) { // never detached: it stays shared
        if (row.deleted || !row.data)
            continue;
        // 130 live rows make blocks of 64, 64 and 2; ItemReading::readAll computes a row's place
        // from this.
        if (m_blocks.empty() || m_blocks.back().items.size() == blockRows)
            m_blocks.emplace_back().items.reserve(blockRows);
        m_blocks.back().items.push_back({&row, std::nullopt, QByteArray()});
        ++m_rowCount;
    }
    PoolWork::forEach(m_blocks, &seal);
}

} // namespace quiventra
