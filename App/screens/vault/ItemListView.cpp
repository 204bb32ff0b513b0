#include "App/screens/vault/ItemListView.h"

#include "App/design/GlassFocusRing.h"
#include "App/model/AppModel.h"
#include "App/model/MacState.h"
#include "App/screens/vault/ItemContextMenu.h"
#include "App/screens/vault/ItemListModel.h"
#include "App/screens/vault/ItemListRow.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>

namespace quiventra {

ItemListView::ItemListView(AppModel& app, MacState& state, ItemListModel& model, QWidget* parent)
    : QListView(parent), m_app(app), m_state(state), m_model(model), m_rules(app.vault(), state) {
    setObjectName(QStringLiteral("list.items"));
    setModel(&m_model);
    setItemDelegate(new ItemListRow([this](int row) { return focusedRow() == row; }, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);

    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            m_state.openEditor(EditorRequest::make(m_model.itemAt(index.row()), false));
    });
    connect(&m_state, &MacState::selectedItemIDChanged, this, &ItemListView::syncSelection);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &ItemListView::syncSelection);
    // The view picks a row of its own when the selected one goes; the window state's selection holds.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &ItemListView::syncSelection);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &ItemListView::syncSelection);
    // A list made after an unlock marks the selection the window state kept across the lock.
    syncSelection();
}

void ItemListView::syncSelection() {
    const std::optional<QString>& selected = m_state.selectedItemID();
    const int row = selected ? m_model.rowOf(*selected) : -1;
    if (row < 0) {
        selectionModel()->clear();
    } else if (const QModelIndex index = m_model.index(row); !selectionModel()->isSelected(index)) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    followFocusedRow(); // with no row selected, the ring waits on the first
}

void ItemListView::followFocusedRow() {
    const std::optional<int> now = focusedRow();
    if (now == m_ringRow)
        return;
    for (const std::optional<int>& row : {m_ringRow, now})
        if (row && *row < m_model.rowCount())
            update(m_model.index(*row));
    m_ringRow = now;
}

std::optional<int> ItemListView::focusedRow() const {
    if (!m_keyboardFocus || !hasFocus() || m_model.rowCount() == 0)
        return std::nullopt;
    const std::optional<QString>& selected = m_state.selectedItemID();
    const int row = selected ? m_model.rowOf(*selected) : -1;
    return row >= 0 ? row : 0;
}

// The same rule as the focus ring of every other control: only focus that came from the keyboard.
void ItemListView::focusInEvent(QFocusEvent* event) {
    if (const std::optional<bool> shows = GlassFocusRing::showsFor(event->reason()))
        m_keyboardFocus = *shows;
    QListView::focusInEvent(event);
    followFocusedRow();
}

void ItemListView::focusOutEvent(QFocusEvent* event) {
    if (GlassFocusRing::showsFor(event->reason()).has_value())
        m_keyboardFocus = false;
    QListView::focusOutEvent(event);
    followFocusedRow();
}

void ItemListView::move(ItemListColumnRules::Direction direction) {
    if (const std::optional<QString> next = m_rules.selectionAfter(direction, m_model.items()))
        m_state.setSelectedItemID(*next);
    scrollToSelection();
}

void ItemListView::scrollToSelection() {
    if (const std::optional<QString>& selected = m_state.selectedItemID())
        if (const int row = m_model.rowOf(*selected); row >= 0)
            scrollTo(m_model.index(row), QAbstractItemView::EnsureVisible);
}

void ItemListView::keyPressEvent(QKeyEvent* event) {
    using Direction = ItemListColumnRules::Direction;
    if (event->modifiers() & ~Qt::KeypadModifier) {
        event->ignore();
        return;
    }
    // A key the list acts on shows where its focus is, also when a click gave it the focus.
    const auto fromKeyboard = [this] {
        m_keyboardFocus = true;
        followFocusedRow();
    };
    switch (event->key()) {
    case Qt::Key_Up:
        fromKeyboard();
        move(Direction::up);
        break;
    case Qt::Key_Down:
        fromKeyboard();
        move(Direction::down);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        fromKeyboard();
        scrollToSelection();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const std::optional<VaultItem> item = m_rules.itemToOpen()) {
            m_state.openEditor(EditorRequest::make(*item, false));
            break;
        }
        event->ignore();
        return;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

// Selecting is the window state's: a click on a row selects it and gives the list the keyboard focus;
// the context menu does not select, and a click below the rows keeps the selection.
void ItemListView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton || !index.isValid()) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_keyboardFocus = false; // the list may have had it already: a click shows it no longer
    followFocusedRow();
    m_state.setSelectedItemID(m_model.itemAt(index.row()).id);
    QListView::mousePressEvent(event);
    syncSelection();
}

void ItemListView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("itemMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    ItemContextMenu(m_app, m_state, m_model.itemAt(index.row())).addTo(*menu);
    menu->popup(event->globalPos());
}

} // namespace quiventra
