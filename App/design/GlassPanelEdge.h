#pragma once

#include "App/design/PanelPicture.h"
#include "App/design/SurfaceLook.h"

#include <QWidget>

namespace quiventra {

// The edge of a glass panel (its rim, or the strong border under increased contrast), drawn over
// the panel's content as the top child of the panel, so content reaching the panel's edge stays
// framed. It takes no clicks and keeps its painted picture until the size or the look changes.
class GlassPanelEdge : public QWidget {
    Q_OBJECT

public:
    GlassPanelEdge(double radius, QWidget* panel);

    static void paint(QPainter& painter, const QRectF& rect, double radius, const PanelLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double m_radius;
    PanelPicture m_picture;
};

} // namespace quiventra
