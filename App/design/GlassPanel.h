#pragma once

#include "App/design/PanelPicture.h"
#include "App/design/SurfaceLook.h"

#include <QVBoxLayout>
#include <QWidget>
#include <optional>

namespace quiventra {

class GlassShadowCaster;

// A raised glass panel holding content in its layout, padded by `padding` on every edge (none when
// absent). Its three shadows reach outside its bounds without taking layout room; without `shadow`
// it casts none and lays out the same. Its edge is drawn over its content. Its painted surface is
// kept until its size or look changes.
class GlassPanel : public QWidget {
    Q_OBJECT

public:
    GlassPanel(double radius, std::optional<double> padding, bool shadow, QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const { return m_layout; }
    double radius() const { return m_radius; }
    bool hasShadow() const { return m_shadow; }

    // Paints the panel's fill and edge (not its shadows) into `rect`.
    static void paint(QPainter& painter, const QRectF& rect, double radius, const PanelLook& look);
    // The fill alone: the panel draws it under its content, and its edge (GlassPanelEdge) over it.
    static void paintFill(QPainter& painter, const QRectF& rect, double radius, const PanelLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshShadows();

    double m_radius;
    bool m_shadow;
    PanelPicture m_picture; // the fill
    QVBoxLayout* m_layout;
    GlassShadowCaster* m_shadows = nullptr;
};

} // namespace quiventra
