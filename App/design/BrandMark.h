#pragma once

#include "App/design/GlassShadow.h"

#include <QGradientStops>
#include <QList>
#include <QWidget>

class QSvgRenderer;

namespace quiventra {

// How the logo tile of side s is cut, edged and shadowed; the same in light and dark.
struct BrandMarkLook {
    double cornerRadius = 0;
    double rimWidth = 0.75;
    // From the top-leading corner (brightest) to the bottom-trailing one.
    QGradientStops rim;
    // Back to front: the wide shadow, then the close one.
    QList<GlassShadow> shadows;

    static BrandMarkLook resolve(double size);

    friend bool operator==(const BrandMarkLook&, const BrandMarkLook&) = default;
};

// The app's logo tile: the picture "BrandIcon" of the resource folder cut into a rounded square with
// a light rim and a soft drop shadow outside its bounds. Decoration only.
class BrandMark : public QWidget {
    Q_OBJECT

public:
    explicit BrandMark(double size, QWidget* parent = nullptr);

    double side() const { return m_size; }
    QSize sizeHint() const override;

    // The logo picture, loaded once; an invalid renderer when the file is missing.
    static QSvgRenderer& picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
};

} // namespace quiventra
