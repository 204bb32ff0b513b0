#pragma once

#include "App/design/BackdropLook.h"

#include <QFuture>
#include <QImage>
#include <QPainterPath>
#include <QWidget>

#include <optional>

namespace quiventra {

// The window's backdrop: a grey gradient with soft light and shadow orbs. Made with a parent it fills
// the parent and stays behind its siblings; it may be limited to a shape within. It takes no clicks or hover.
// The painted picture is kept until the size or the look changes. The first picture of a window being shown
// is painted on a worker as soon as the window has its size, while the rest of the window is laid out and
// drawn.
class GlassBackdrop : public QWidget {
    Q_OBJECT

public:
    explicit GlassBackdrop(bool translucent, QWidget* parent = nullptr);

    bool isTranslucent() const { return m_translucent; }
    BackdropLook look() const;

    // Paints only inside `shape`, in its own coordinates; all of it when the shape is empty.
    void setShape(const QPainterPath& shape);

    // Paints a look into `rect`: each orb a radial gradient under a scale transform, so one unit
    // circle becomes the orb's ellipse.
    static void paint(QPainter& painter, const QRectF& rect, const BackdropLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A picture being painted on a worker, and what it is of.
    struct Ahead {
        QSize pixels;
        BackdropLook look;
        QFuture<QImage> picture;
    };

    static QImage picture(QSize pixels, qreal ratio, const QRectF& rect, const BackdropLook& look);
    void paintAhead();

    bool m_translucent;
    QPainterPath m_shape;
    QImage m_picture;
    BackdropLook m_pictureLook;
    std::optional<Ahead> m_ahead;
};

} // namespace quiventra
