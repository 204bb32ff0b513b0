#pragma once

#include "App/design/BackdropLook.h"

#include <QImage>
#include <QWidget>

namespace quiventra {

// The window's backdrop: a grey gradient with soft light and shadow orbs. Made with a parent it fills
// the parent and stays behind its siblings. It takes no clicks or hover. The painted picture is kept
// until the size or the look changes.
class GlassBackdrop : public QWidget {
    Q_OBJECT

public:
    explicit GlassBackdrop(bool translucent, QWidget* parent = nullptr);

    bool isTranslucent() const { return m_translucent; }
    BackdropLook look() const;

    // Paints a look into `rect`: each orb a radial gradient under a scale transform, so one unit
    // circle becomes the orb's ellipse.
    static void paint(QPainter& painter, const QRectF& rect, const BackdropLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_translucent;
    QImage m_picture;
    BackdropLook m_pictureLook;
};

} // namespace quiventra
