#pragma once

#include "QuiventraKit/engine/CachedVault.h"

#include <QByteArray>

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
        std::optional<QByteArray> body; // nothing when the envelope has no envelope's shape
        QByteArray label;
    };

    SealedItems() = default;
    // Made in blocks on the thread pool.
    explicit SealedItems(const CachedVault::Rows& items);

    // Whether these are the rows `items` holds: the same rows, shared and unchanged since.
    bool isOf(const CachedVault::Rows& items) const { return m_rows.isSharedWith(items); }
    // In row order; the decryption takes each item as it opens it.
    std::vector<Item>& items() noexcept { return m_items; }

private:
    CachedVault::Rows m_rows; // shared with the snapshot, keeping the rows the items point at
    std::vector<Item> m_items;
};

} // namespace quiventra
