/*
 * Measures and paints a two-line item row, as a widget or straight onto a given painter. Both ways
 * run through the static paint(), which takes its boxes from geometry() and fills them; sizeHint()
 * takes its height from geometry() too, so the space asked for matches what is drawn. The widget
 * itself keeps just the item and the vault name, and setItem() replaces both and then refreshes
 * the spoken label, the layout and the picture.
 */
#include "App/design/ItemRow.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassIconChip.h"
#include "App/design/GlassRepaint.h"
#include "App/design/ItemIcon.h"
#include "App/design/SymbolImage.h"
#include "App/model/ItemTypeSymbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quiventra {

namespace {

// geometry() measures with these fonts and paint() draws with them; a size or weight changed for
// one alone would make boxes and text disagree.
QFont nameFont() {
    return GlassFonts::sans(TextStyle::body, FontWeight::medium);
}
QFont subtitleFont() {
    return GlassFonts::sans(TextStyle::footnote);
}
QFont tagFont() {
    return GlassFonts::mono(TextStyle::caption2, FontWeight::medium);
}

} // namespace

ItemRow::ItemRow(const VaultItem& item, std::optional<QString> vaultName, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    repaintOnGlassChanges(this);
    setItem(item, std::move(vaultName));
}

void ItemRow::setItem(const VaultItem& item, std::optional<QString> vaultName) {
    m_item = item;
    m_vaultName = std::move(vaultName);
    // Reads the members, since the vaultName parameter has been moved from by now.
    setAccessibleName(spokenLabel(m_item, m_vaultName));
    // A subtitle that comes or goes can change the row's height, so the layout must ask for the
    // size hint again.
    updateGeometry();
    update();
}

QString ItemRow::displayName(const VaultItem& item) {
    return item.name.isEmpty() ? QStringLiteral("Untitled") : item.name;
}

QString ItemRow::spokenLabel(const VaultItem& item, const std::optional<QString>& vaultName) {
    // A favourite without name or subtitle in the vault Home reads "Untitled, In vault Home,
    // Favorite".
    QStringList parts{displayName(item)};
    if (const QString subtitle = item.subtitle(); !subtitle.isEmpty())
        parts.append(subtitle);
    if (vaultName)
        parts.append(QStringLiteral("In vault ") + *vaultName);
    if (item.favorite)
        parts.append(QStringLiteral("Favorite"));
    return parts.join(QStringLiteral(", "));
}

ItemRowGeometry ItemRow::geometry(double width, const VaultItem& item,
                                  const std::optional<QString>& vaultName) {
    ItemRowGeometry geometry;
    const double nameHeight = QFontMetricsF(nameFont()).height();
    const bool hasSubtitle = !item.subtitle().isEmpty();
    const double subtitleHeight = hasSubtitle ? QFontMetricsF(subtitleFont()).height() : 0;
    const double textHeight = nameHeight + (hasSubtitle ? 1 + subtitleHeight : 0);
    // The taller of icon and text sets the height, so a row is never lower than 34 + 2 * 2 = 38.
    const double content = std::max(iconSize, textHeight);
    geometry.height = content + 2 * verticalPadding;
    const double middle = geometry.height / 2;

    geometry.icon = QRectF(0, middle - iconSize / 2, iconSize, iconSize);
    // The right edge that is still free. Star and then tag each take their width and a gap of 12
    // off it: at width 320 the star starts at 310 and leaves 298, where a tag would end.
    double trailing = width;
    if (item.favorite) {
        geometry.star = QRectF(trailing - starSize, middle - starSize / 2, starSize, starSize);
        trailing -= starSize + spacing;
    }
    if (vaultName) {
        const QFontMetricsF metrics(tagFont());
        // Rounded up so that a fraction of a pixel does not elide a name that fits. At the cap of
        // 110 the name has 96 left, and paint() elides it to that.
        const double tagWidth =
            std::min(tagMaxWidth, std::ceil(metrics.horizontalAdvance(*vaultName)) + 2 * tagPaddingX);
        const double tagHeight = metrics.height() + 2 * tagPaddingY;
        geometry.tag = QRectF(trailing - tagWidth, middle - tagHeight / 2, tagWidth, tagHeight);
        trailing -= tagWidth + spacing;
    }
    const double textLeft = iconSize + spacing;
    // At width 320 with a star and no tag this is 298 - 4 - 12 - 46 = 236. The clamp keeps a very
    // narrow row from getting a negative width.
    const double textWidth = std::max(0.0, trailing - minimumGap - spacing - textLeft);
    const double top = middle - textHeight / 2;
    geometry.name = QRectF(textLeft, top, textWidth, nameHeight);
    if (hasSubtitle)
        geometry.subtitle = QRectF(textLeft, top + nameHeight + 1, textWidth, subtitleHeight);
    return geometry;
}

void ItemRow::paint(QPainter& painter, const QRectF& rect, const VaultItem& item,
                    const std::optional<QString>& vaultName, const GlassEnvironment& environment) {
    const auto token = [&](GlassToken t) {
        return Glass::color(t, environment);
    };
    const ItemRowGeometry geometry = ItemRow::geometry(rect.width(), item, vaultName);
    painter.save();
    // The boxes count from the row's own corner. The restore at the end undoes this shift along
    // with the font, pen and brush changes, which matters to a caller painting several rows with
    // one painter.
    painter.translate(rect.topLeft());
    GlassIconChip::paint(painter, geometry.icon, outlineSymbol(item.type),
                         ItemIcon::monogram(item.type, item.name),
                         GlassIconChipLook::resolve(iconSize, false, environment));

    const auto drawLine = [&](const QRectF& box, const QString& text, const QFont& font, GlassToken color) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(token(color));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, box.width()));
    };
    drawLine(geometry.name, displayName(item), nameFont(), GlassToken::t1);
    if (geometry.subtitle)
        drawLine(*geometry.subtitle, item.subtitle(), subtitleFont(), GlassToken::t3);

    if (geometry.tag) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF& tag = *geometry.tag;
        const double radius = tag.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(token(GlassToken::fieldFill));
        painter.drawRoundedRect(tag, radius, radius);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(token(GlassToken::line), 0.5));
        // Inset by half the pen's width, so that the outline stays inside the filled shape.
        painter.drawRoundedRect(tag.adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);
        drawLine(tag.adjusted(tagPaddingX, 0, -tagPaddingX, 0), *vaultName, tagFont(), GlassToken::t3);
    }
    if (geometry.star)
        SymbolImage::paint(painter, *geometry.star, QStringLiteral("star.fill"), starSize,
                           token(GlassToken::t3));
    painter.restore();
}

QSize ItemRow::sizeHint() const {
    // The height does not depend on the width, so it holds for whatever width the layout gives;
    // 320 is just the preferred one.
    return {320, static_cast<int>(std::ceil(geometry(320, m_item, m_vaultName).height))};
}

QSize ItemRow::minimumSizeHint() const {
    return {static_cast<int>(iconSize), sizeHint().height()};
}

void ItemRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), m_item, m_vaultName, GlassEnvironment::current());
}

} // namespace quiventra
