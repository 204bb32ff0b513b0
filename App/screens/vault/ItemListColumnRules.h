#pragma once

#include "App/model/VaultFilter.h"
#include "QuiventraKit/engine/items/VaultItemList.h"

#include <QString>
#include <optional>

namespace quiventra {

class MacState;
class VaultClient;

// What the item list shows and what its keys do: while the user searches, the engine's matches from
// every vault under the title "Search"; otherwise the filter's items under the filter's title; the
// empty state that fits when nothing is listed; the selection the arrow keys move to.
class ItemListColumnRules {
public:
    enum class Direction { up, down, left, right };

    // The placeholder shown instead of an empty list; `action` is the title of its button, if any,
    // which starts a new item of `newItemType`.
    struct EmptyState {
        QString systemImage;
        QString title;
        QString message;
        std::optional<QString> action;
        bool primaryAction = false;
        ItemType newItemType = ItemType::login;

        bool operator==(const EmptyState&) const = default;
    };

    ItemListColumnRules(const VaultClient& engine, const MacState& state)
        : m_engine(engine), m_state(state) {}

    // The search text less the spaces and tabs at its ends; a search is under way when it is not empty.
    static QString trimmedSearch(const QString& search);
    static bool isSearching(const QString& search);
    bool isSearching() const;

    // The listed items in the engine's order.
    VaultItemList items() const;
    // Whether one item of the engine belongs in the list as items() gives it.
    class Membership {
    public:
        bool contains(const VaultItemList::Entry& entry) const;

    private:
        friend class ItemListColumnRules;
        std::optional<QString> m_query; // while searching
        VaultFilter m_filter;
        QSet<QString> m_folderIDs;
    };
    Membership membership() const;

    QString title() const;
    // "1 item", "0 items", "12 items".
    static QString countText(qsizetype count);
    // Rows name the vault of their item while searching and under every filter but a vault's.
    bool showsVaultTags() const;
    EmptyState emptyState() const;
    // The item an arrow key selects among the listed items; none when nothing changes.
    std::optional<QString> selectionAfter(Direction direction, const VaultItemList& listed) const;
    // Return opens the editor on the selected item when the engine still has it.
    std::optional<VaultItem> itemToOpen() const;

private:
    VaultFilter filter() const;

    const VaultClient& m_engine;
    const MacState& m_state;
};

} // namespace quiventra
