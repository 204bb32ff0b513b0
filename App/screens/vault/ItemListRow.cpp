/*
 * Measures and draws the rows of the item list. The delegate's paint() gathers the item, its vault
 * tag and the row's state from the model and the style option, then hands them to the static
 * paint(), which needs neither model nor view. Every row gets the same height, taken from a sample
 * item, and each leaves half of rowSpacing undrawn above and below to form the gap between rows.
 */
#include "App/screens/vault/ItemListRow.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassPaint.h"
#include "App/design/ItemRow.h"
#include "App/screens/vault/ItemListModel.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

ItemListRow::ItemListRow(FocusedRow focused, QObject* parent)
    : QStyledItemDelegate(parent), m_focused(std::move(focused)) {}

int ItemListRow::rowHeight() {
    // A login with a username has both lines, the tallest a row gets.
    VaultItem tallest(ItemType::login, QStringLiteral("Name"), QStringLiteral("sample"),
                      QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    tallest.login->username = QStringLiteral("user");
    const double content = ItemRow::geometry(300, tallest, std::nullopt).height;
    // Rounding up keeps the content from being cut: a content height of 33.2 gives 33.2 + 10 + 2 =
    // 45.2, so 46.
    return static_cast<int>(std::ceil(content + 2 * verticalPadding + rowSpacing));
}

void ItemListRow::paint(QPainter& painter, const QRectF& rect, const VaultItem& item,
                        const std::optional<QString>& vaultName, bool isSelected, bool hovering, bool focused,
                        const GlassEnvironment& environment) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (isSelected || hovering) {
        // Selection wins over hovering, so a selected row looks the same under the pointer.
        const GlassToken fill = isSelected ? GlassToken::accentSoft : GlassToken::hover;
        painter.fillPath(GlassPaint::roundedRect(rect, radius), Glass::color(fill, environment));
    }
    if (isSelected)
        GlassPaint::strokeInside(painter, rect, radius, Glass::color(GlassToken::line, environment), 0.5);
    // Inside the row, since the list's edge would cut a ring outside it.
    if (focused)
        GlassPaint::strokeInside(painter, rect, radius, Glass::color(GlassToken::accent, environment),
                                 GlassFocusRing::width);
    const QRectF content =
        rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    // The content is centred by its own height, so an item with fewer lines than the sample sits
    // in the middle of the row and not at its top.
    const double height = ItemRow::geometry(content.width(), item, vaultName).height;
    ItemRow::paint(painter,
                   QRectF(content.left(), content.center().y() - height / 2, content.width(), height), item,
                   vaultName, environment);
    painter.restore();
}

void ItemListRow::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    // Only an ItemListModel can give the item itself, so an index of another model, a proxy
    // included, draws nothing.
    const auto* model = qobject_cast<const ItemListModel*>(index.model());
    if (!model)
        return;
    const VaultItem& item = model->itemAt(index.row());
    // With a spacing of 2, each row gives up 1 at its top and 1 at its bottom, which leaves
    // neighbours 2 apart.
    const QRectF rect = QRectF(option.rect).adjusted(0, rowSpacing / 2, 0, -rowSpacing / 2);
    // Calling an empty std::function throws, so m_focused is tested first; without one, no row
    // shows the ring.
    paint(*painter, rect, item, model->vaultTag(item), option.state.testFlag(QStyle::State_Selected),
          option.state.testFlag(QStyle::State_MouseOver), m_focused && m_focused(index.row()),
          GlassEnvironment::current());
}

QSize ItemListRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Measured on the first call and shared by all later ones, which is possible because the
    // height does not depend on the item or the width.
    static const int height = rowHeight();
    return {option.rect.width(), height};
}

} // namespace quiventra
