#pragma once

#include "App/design/GlassEnvironment.h"
#include "QuiventraKit/model/VaultItem.h"

#include <QRectF>
#include <QWidget>
#include <optional>

class QPainter;

namespace quiventra {

// Where the parts of an item row sit at a given width: icon, name, subtitle, vault tag and star,
// left to right, vertically centred, 12 apart, with at least 4 more before the tag and star.
struct ItemRowGeometry {
    double height = 0;
    QRectF icon, name;
    std::optional<QRectF> subtitle, tag, star;
};

// The two-line summary of an item: its icon, name ("Untitled" when empty), subtitle, the tag of the
// vault it lives in and a star for a favourite. List rows place it inside their own chrome; the list
// delegate paints it without a widget through paint().
class ItemRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double iconSize = 34, spacing = 12, minimumGap = 4, verticalPadding = 2;
    static constexpr double tagMaxWidth = 110, tagPaddingX = 7, tagPaddingY = 3, starSize = 10;

    ItemRow(const VaultItem& item, std::optional<QString> vaultName, QWidget* parent = nullptr);

    void setItem(const VaultItem& item, std::optional<QString> vaultName);
    const VaultItem& item() const { return m_item; }

    static QString displayName(const VaultItem& item);
    // What a screen reader hears for the row as one element.
    static QString spokenLabel(const VaultItem& item, const std::optional<QString>& vaultName);
    static ItemRowGeometry geometry(double width, const VaultItem& item,
                                    const std::optional<QString>& vaultName);
    // Paints the row's content into `rect` (its height is geometry().height).
    static void paint(QPainter& painter, const QRectF& rect, const VaultItem& item,
                      const std::optional<QString>& vaultName, const GlassEnvironment& environment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VaultItem m_item;
    std::optional<QString> m_vaultName;
};

} // namespace quiventra
