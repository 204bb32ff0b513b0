#pragma once

#include "QuiventraKit/engine/cache/CachedVault.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace quiventra {

// The live item rows of a snapshot made ready to be opened, with all that needs no key: each row's
// envelope body decoded and the label it opens under, in UTF-8. Nothing in it is secret, so an
// unlock makes it on the thread pool while the key is derived; the decryption makes it otherwise.
class SealedItems {
public:
    struct Item {
        const Row* row = nullptr;
        std::optional<QByteArrayView> body; // nothing when the envelope has no envelope's shape
        QByteArray label;
    };
    // The rows a block at a time, each block's bodies end to end in a buffer of its own: the worker
    // that opens a block lets it go at once. Every block but the last holds blockRows rows.
    struct Block {
        std::vector<Item> items;
        QByteArray bodies;
    };
    static constexpr size_t blockRows = 64;

    SealedItems() = default;
    // The blocks are made at once on the thread pool.
    explicit SealedItems(const CachedVault::Rows& items);

    // Whether these are the rows `items` holds: the same rows, shared and unchanged since.
    bool isOf(const CachedVault::Rows& items) const { return m_rows.isSharedWith(items); }
    size_t rowCount() const noexcept { return m_rowCount; }
    // In row order.
    std::vector<Block>& blocks() noexcept { return m_blocks; }

private:
    CachedVault::Rows m_rows; // shared with the snapshot, keeping the rows the items point at
    std::vector<Block> m_blocks;
    size_t m_rowCount = 0;
};

} // namespace quiventra
