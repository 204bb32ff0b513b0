#pragma once

#include "App/design/GlassEnvironment.h"
#include "QuiventraKit/model/VaultItem.h"

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace quiventra {

// One row of the item list, painted without a widget: the item's row content on a rounded highlight,
// the accent fill with a hairline when selected, the hover fill under the pointer, and the focus ring
// inside its edge on the row the list's keyboard focus is at. Rows are all one height, the height of
// an item with a subtitle, so the list lays out 10,000 rows at no cost; the rows are 2 apart.
class ItemListRow : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr double horizontalPadding = 8, verticalPadding = 5, radius = 14, rowSpacing = 2;

    // Whether a row shows the list's keyboard focus.
    using FocusedRow = std::function<bool(int row)>;

    explicit ItemListRow(FocusedRow focused, QObject* parent = nullptr);

    // The height of every row, its spacing included.
    static int rowHeight();

    // Paints one row into `rect` (its spacing excluded).
    static void paint(QPainter& painter, const QRectF& rect, const VaultItem& item,
                      const std::optional<QString>& vaultName, bool isSelected, bool hovering, bool focused,
                      const GlassEnvironment& environment);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    FocusedRow m_focused;
};

} // namespace quiventra
