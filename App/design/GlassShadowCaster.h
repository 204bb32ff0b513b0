#pragma once

#include "App/design/GlassShadow.h"
#include "App/design/OutsetOverlay.h"

#include <QList>

namespace quiventra {

// Draws soft shadows (or a halo) of a widget's rounded shape around it, outside its bounds and
// without taking layout room: an overlay just under the widget. The images come from ShadowCache, so
// a repaint is a few image draws, not a blur.
class GlassShadowCaster : public OutsetOverlay {
    Q_OBJECT

public:
    explicit GlassShadowCaster(QWidget* target);

    // Shadows back to front, for a shape of corner radius `radius`.
    void setShadows(const QList<GlassShadow>& shadows, double radius);
    const QList<GlassShadow>& shadows() const { return m_shadows; }

    // How far `shadows` reach beyond their shape on each side.
    static QMargins reach(const QList<GlassShadow>& shadows);

protected:
    void paintEvent(QPaintEvent* event) override;
    QMargins reach() const override { return reach(m_shadows); }
    bool wanted() const override { return !m_shadows.isEmpty(); }

private:
    QList<GlassShadow> m_shadows;
    double m_radius = 0;
};

} // namespace quiventra
