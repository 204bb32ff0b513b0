#pragma once

#include "App/screens/vault/ItemListColumnRules.h"

#include <QListView>
#include <optional>

namespace quiventra {

class AppModel;
class ItemListModel;
class MacState;

// The scrolling rows of the item list. Its selection is the window state's and nothing else: a click
// selects a row and gives the list the keyboard focus, a double click also opens the editor on the
// row's item, the arrow keys move the selection as ItemListColumnRules says and Return opens the
// editor on the selected item (or travels on when there is none); other keys travel on. A right
// click opens the item's context menu and leaves the selection alone. While the list holds a focus
// that came from the keyboard, or a key was pressed in it since it got the focus, the row it is at
// shows the focus ring; a change repaints only the rows whose ring comes or goes.
class ItemListView : public QListView {
    Q_OBJECT

public:
    ItemListView(AppModel& app, MacState& state, ItemListModel& model, QWidget* parent = nullptr);

    ItemListModel& listModel() const { return m_model; }
    // Selects the row of the window state's selection, or none when it is not listed.
    void syncSelection();
    // The row showing the focus: none unless the list holds the keyboard's focus; the selected row,
    // else the first, where the down arrow goes.
    std::optional<int> focusedRow() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyboardSearch(const QString&) override {}

private:
    void move(ItemListColumnRules::Direction direction);
    void scrollToSelection();
    // Repaints the row that loses the ring and the one that gains it, if they differ.
    void followFocusedRow();

    AppModel& m_app;
    MacState& m_state;
    ItemListModel& m_model;
    ItemListColumnRules m_rules;
    bool m_keyboardFocus = false;
    std::optional<int> m_ringRow; // where the ring was last asked to be drawn
};

} // namespace quiventra
