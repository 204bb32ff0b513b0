/*
 * Answers, from the engine and the window state, what the item list shows and where its selection
 * goes next. Nothing is cached here: each call reads both afresh, so a caller that needs a steady
 * answer keeps the result, as ItemListModel does with the items and the Membership. Whether a
 * search is under way is settled before the filter is looked at, and a search overrides it.
 * items() and membership() have to follow the same rule, since one fills the list and the other
 * later judges single items for it.
 */
#include "App/screens/vault/ItemListColumnRules.h"

#include "App/model/MacState.h"
#include "QuiventraKit/engine/VaultClient.h"

#include <algorithm>

namespace quiventra {

namespace {

// Other white space, such as a line break, counts as text, so a search made of that alone is still
// a search.
bool isSpaceOrTab(QChar c) {
    return c == u' ' || c == u'\t';
}

} // namespace

QString ItemListColumnRules::trimmedSearch(const QString& search) {
    qsizetype start = 0, end = search.size();
    while (start < end && isSpaceOrTab(search[start]))
        ++start;
    // Stopping at start keeps the length from going negative: for two spaces start is 2 and end
    // stays 2, which gives an empty text.
    while (end > start && isSpaceOrTab(search[end - 1]))
        --end;
    return search.mid(start, end - start);
}

bool ItemListColumnRules::isSearching(const QString& search) {
    return !trimmedSearch(search).isEmpty();
}

bool ItemListColumnRules::isSearching() const {
    return isSearching(m_state.search());
}

VaultFilter ItemListColumnRules::filter() const {
    return m_state.effectiveFilter();
}

// The engine searches the untrimmed text; it splits it into words itself.
VaultItemList ItemListColumnRules::items() const {
    if (isSearching())
        return m_engine.search(m_state.search());
    return filter().apply(m_engine.items(), m_engine.folders());
}

// The query, the filter and the folder ids are a snapshot. It goes stale when one of them changes
// and must then be made again together with the list.
ItemListColumnRules::Membership ItemListColumnRules::membership() const {
    Membership membership;
    if (isSearching())
        membership.m_query = m_state.search();
    membership.m_filter = filter();
    membership.m_folderIDs = membership.m_filter.folderIDs(m_engine.folders());
    return membership;
}

bool ItemListColumnRules::Membership::contains(const VaultItemList::Entry& entry) const {
    // The query is run over a list of just this entry, and a result that is not empty means it
    // belongs. The filter plays no part then, as in items().
    if (m_query)
        return !VaultClient::filter(VaultItemList({entry}), *m_query).isEmpty();
    return m_filter.keeps(entry->item, m_folderIDs);
}

QString ItemListColumnRules::title() const {
    if (isSearching())
        return QStringLiteral("Search");
    return filter().title(m_engine.folders(), m_engine.vaults());
}

QString ItemListColumnRules::countText(qsizetype count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

bool ItemListColumnRules::showsVaultTags() const {
    return isSearching() || filter().which() != VaultFilter::Case::vault;
}

// The order of the cases matters: a search without matches says so even when the engine has no
// items, and an engine without items is reported before the filter gets a text of its own.
ItemListColumnRules::EmptyState ItemListColumnRules::emptyState() const {
    if (isSearching())
        return {QStringLiteral("magnifyingglass"), QStringLiteral("No Results"),
                QStringLiteral("Nothing in your vaults matches \u201C") + trimmedSearch(m_state.search()) +
                    QStringLiteral("\u201D."),
                std::nullopt};
    if (m_engine.items().isEmpty())
        return {QStringLiteral("lock.shield"), QStringLiteral("Your Vault Is Empty"),
                QStringLiteral("Add your first login, note, card or identity. It is encrypted on this "
                               "computer before it syncs."),
                QStringLiteral("New Login"), true};
    const VaultFilter current = filter();
    // A type filter offers a new item of its own type if that is among the known ones; an unknown
    // type and the other filters fall back to a login.
    ItemType type = ItemType::login;
    if (current.which() == VaultFilter::Case::type && ItemType::allKnown().contains(current.itemType()))
        type = current.itemType();
    const QString action = QStringLiteral("New ") + type.displayName();
    if (current.which() == VaultFilter::Case::favorites)
        return {QStringLiteral("star"),
                QStringLiteral("No Favorites"),
                QStringLiteral("Star an item to keep it close."),
                action,
                false,
                type};
    return {current.systemImage(),
            QStringLiteral("Nothing Here Yet"),
            QStringLiteral("No items in this list."),
            action,
            false,
            type};
}

std::optional<QString> ItemListColumnRules::selectionAfter(Direction direction,
                                                           const VaultItemList& listed) const {
    // Returning here for an empty list also keeps first() and last() below from being called on
    // it.
    if (listed.isEmpty() || (direction != Direction::up && direction != Direction::down))
        return std::nullopt;
    const std::optional<QString>& selected = m_state.selectedItemID();
    const auto found = selected ? std::find_if(listed.begin(), listed.end(),
                                               [&](const VaultItem& item) { return item.id == *selected; })
                                : listed.end();
    // With no selection, or one that is not listed, up starts from the last item and down from the
    // first.
    if (found == listed.end())
        return direction == Direction::up ? listed.last().id : listed.first().id;
    const qsizetype row = found - listed.begin();
    // The row is held within the list: with 3 items, down from row 2 gives min(3, 2) = 2, so at
    // either end the id already selected comes back.
    const qsizetype next = direction == Direction::up ? std::max<qsizetype>(row - 1, 0)
                                                      : std::min<qsizetype>(row + 1, listed.size() - 1);
    return listed.at(next).id;
}

std::optional<VaultItem> ItemListColumnRules::itemToOpen() const {
    // The lookup goes to the engine and not to the listed rows, so a selected item that the filter
    // or the search hides can still be opened.
    if (const std::optional<QString>& selected = m_state.selectedItemID())
        return m_engine.item(*selected);
    return std::nullopt;
}

} // namespace quiventra
