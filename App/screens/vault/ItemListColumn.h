#pragma once

#include "App/design/GlassPanel.h"
#include "App/screens/vault/ItemListColumnRules.h"

class QStackedWidget;

namespace quiventra {

class AppModel;
class GlassEmptyState;
class GlassInnerCard;
class GlassTitleLabel;
class ItemListModel;
class ItemListView;
class ListSearchField;
class MacState;
class NewItemControl;

// The middle column of the main window: the title and count of what is listed with the new-item
// control, the search box, the engine's status banner when it has something to report, and the rows
// of the listed items, or an empty state with an action that fits when there are none.
class ItemListColumn : public GlassPanel {
    Q_OBJECT

public:
    static constexpr double radius = 22, padding = 12, spacing = 12;

    ItemListColumn(AppModel& app, MacState& state, QWidget* parent = nullptr);

    ItemListModel& model() const { return *m_model; }
    ItemListView* view() const { return m_view; }
    ListSearchField* searchField() const { return m_search; }
    NewItemControl* newItemControl() const { return m_newItem; }
    QString title() const;
    QString countText() const;
    // The empty state on show; none while items are listed.
    GlassEmptyState* emptyState() const;

signals:
    void titleChanged();

private:
    QWidget* makeHeader();
    void refresh();
    void showEmptyState(const ItemListColumnRules::EmptyState& empty);

    AppModel& m_app;
    MacState& m_state;
    ItemListColumnRules m_rules;
    ItemListModel* m_model;
    GlassTitleLabel* m_title = nullptr;
    GlassTitleLabel* m_count = nullptr;
    NewItemControl* m_newItem = nullptr;
    ListSearchField* m_search;
    GlassInnerCard* m_banner;
    QStackedWidget* m_content;
    ItemListView* m_view;
    GlassEmptyState* m_empty = nullptr;
    std::optional<ItemListColumnRules::EmptyState> m_emptyShown;
};

} // namespace quiventra
