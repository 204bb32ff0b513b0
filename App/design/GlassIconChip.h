#pragma once

#include "App/design/GlassEnvironment.h"

#include <QColor>
#include <QWidget>
#include <optional>

class QPainter;

namespace quiventra {

// How an icon chip of side s looks: a rounded square (radius 0.3 s) with a vertical fill gradient
// and a 0.5 pt hairline; centred in it a monogram at 0.44 s or a symbol at 0.42 s.
struct GlassIconChipLook {
    double side = 0, cornerRadius = 0;
    QColor fillTop, fillBottom, stroke;
    double strokeWidth = 0.5;
    QColor monogramColor, symbolColor;
    double monogramSize = 0, symbolSize = 0;

    static GlassIconChipLook resolve(double size, bool emphasized, const GlassEnvironment& environment);

    friend bool operator==(const GlassIconChipLook&, const GlassIconChipLook&) = default;
};

// The rounded-square chip that stands for an item or a category: letters when a monogram is given
// and not empty, else the symbol. Decoration only: a screen reader reads the row it sits in.
class GlassIconChip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage)
    Q_PROPERTY(QString monogram READ monogramText)

public:
    GlassIconChip(const QString& systemImage, std::optional<QString> monogram, double size,
                  bool emphasized = false, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }
    // The letters shown, empty when the chip shows its symbol.
    QString monogramText() const { return m_monogram.value_or(QString()); }
    double side() const { return m_size; }
    bool isEmphasized() const { return m_emphasized; }
    void setContent(const QString& systemImage, std::optional<QString> monogram);

    QSize sizeHint() const override;

    // Paints a chip into the square `box` (rows of a list draw it without a widget).
    static void paint(QPainter& painter, const QRectF& box, const QString& systemImage,
                      const std::optional<QString>& monogram, const GlassIconChipLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
    std::optional<QString> m_monogram;
    double m_size;
    bool m_emphasized;
};

} // namespace quiventra
