#pragma once

#include "App/design/GlassShadow.h"

#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

namespace quiventra {

// Draws soft shadows (or a halo) of a widget's rounded shape around it, outside its bounds and
// without taking layout room: a sibling just under the widget that follows its geometry, visibility,
// stacking and parent. The images come from ShadowCache, so a repaint is a few image draws, not a
// blur. A widget without a parent casts nothing (a window's own shadow is the window manager's).
class GlassShadowCaster : public QWidget {
    Q_OBJECT

public:
    explicit GlassShadowCaster(QWidget* target);

    // Shadows back to front, for a shape of corner radius `radius`.
    void setShadows(const QList<GlassShadow>& shadows, double radius);
    const QList<GlassShadow>& shadows() const { return m_shadows; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How far the shadows reach beyond the target on each side.
    QMarginsF reach() const;
    void follow();

    QPointer<QWidget> m_target;
    QList<GlassShadow> m_shadows;
    double m_radius = 0;
};

} // namespace quiventra
