/*
 * Paints the gradient and its orbs into an image once and then draws that image on each paint
 * event, until the pixel size or the look differs. An event filter on the parent keeps the widget
 * at the parent's size and, before the first showing, starts the painting on a worker thread. The
 * paint event takes the worker's image if it matches what is needed now and otherwise paints one
 * itself. The drawing functions are static and work from their arguments, which is what lets the
 * worker run them without touching the widget.
 */
#include "App/design/GlassBackdrop.h"

#include "App/design/Appearance.h"
#include "App/design/GlassRepaint.h"
#include "App/design/HugePageImage.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtConcurrent/QtConcurrentRun>

namespace quiventra {

namespace {

QColor withAlpha(const QColor& color, double alpha) {
    QColor c = color;
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

void paintOrb(QPainter& painter, const QRectF& ellipse, const BackdropOrb& orb) {
    QRadialGradient gradient(QPointF(0, 0), 1);
    gradient.setColorAt(0, withAlpha(orb.color, orb.opacity));
    // The middle stop lies at about 0.633 of the radius with 80% of the orb's opacity: an orb of
    // opacity 0.5 goes from 0.5 through 0.4 to 0.
    gradient.setColorAt(0.38 / 0.6, withAlpha(orb.color, 0.8 * orb.opacity));
    gradient.setColorAt(1, withAlpha(orb.color, 0));
    painter.save();
    painter.translate(ellipse.center());
    painter.scale(ellipse.width() / 2, ellipse.height() / 2);
    // The square encloses the unit circle; its corners stay clear because the gradient continues
    // its last, fully transparent stop beyond the radius.
    painter.fillRect(QRectF(-1, -1, 2, 2), gradient);
    painter.restore();
}

} // namespace

GlassBackdrop::GlassBackdrop(bool translucent, QWidget* parent)
    : QWidget(parent), m_translucent(translucent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    repaintOnGlassChanges(this);
    if (parent) {
        // The filter reports later resizes, so the parent's present size is taken over here as
        // well.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
        lower();
    }
}

BackdropLook GlassBackdrop::look() const {
    return BackdropLook::resolve(m_translucent, GlassEnvironment::current(),
                                 Appearance::shared().compositorPresent());
}

void GlassBackdrop::setShape(const QPainterPath& shape) {
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

void GlassBackdrop::paint(QPainter& painter, const QRectF& rect, const BackdropLook& look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect);
    if (look.material.isValid())
        painter.fillRect(rect, look.material);
    QLinearGradient gradient(rect.left() + look.gradientStart.x() * rect.width(),
                             rect.top() + look.gradientStart.y() * rect.height(),
                             rect.left() + look.gradientEnd.x() * rect.width(),
                             rect.top() + look.gradientEnd.y() * rect.height());
    // Spreads the colours evenly, three of them at 0, 0.5 and 1. The look needs at least two,
    // since a single one would divide zero by zero.
    for (qsizetype i = 0; i < look.gradient.size(); ++i)
        gradient.setColorAt(static_cast<double>(i) / static_cast<double>(look.gradient.size() - 1),
                            look.gradient[i]);
    painter.fillRect(rect, gradient);
    for (const BackdropOrb& orb : look.orbs)
        paintOrb(painter, orb.ellipse(rect.size()).translated(rect.topLeft()), orb);
    painter.restore();
}

QImage GlassBackdrop::picture(QSize pixels, qreal ratio, const QRectF& rect, const BackdropLook& look) {
    QImage image = HugePageImage::make(pixels, QImage::Format_ARGB32_Premultiplied);
    // The ratio is set before the painter is made, so that paint() can work in the widget's
    // logical coordinates while filling all device pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, rect, look);
    return image;
}

void GlassBackdrop::paintAhead() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // Nothing to do without a size, or while a picture of this size is already on its way. The
    // look isn't compared here; paintEvent does that before it uses the picture.
    if (pixels.isEmpty() || (m_ahead && m_ahead->pixels == pixels))
        return;
    const BackdropLook current = look();
    // Replacing an earlier job doesn't stop it; it runs to its end and its picture is dropped.
    m_ahead = Ahead{pixels, current,
                    QtConcurrent::run(&GlassBackdrop::picture, pixels, ratio, QRectF(rect()), current)};
}

void GlassBackdrop::paintEvent(QPaintEvent*) {
    const BackdropLook current = look();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (m_picture.size() != pixels || !(m_pictureLook == current)) {
        const bool ahead = m_ahead && m_ahead->pixels == pixels && m_ahead->look == current;
        // result() waits if the worker is still painting. A picture of another size or look is
        // passed over and painted afresh on this thread.
        m_picture = ahead ? m_ahead->picture.result() : picture(pixels, ratio, rect(), current);
        m_pictureLook = current;
    }
    // Used or out of date, the early picture has no further purpose, and dropping it frees its
    // memory.
    m_ahead.reset();
    QPainter painter(this);
    if (!m_shape.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip applies when the picture is drawn, not to the picture itself, so a new shape
        // needs no new picture.
        painter.setClipPath(m_shape);
    }
    painter.drawImage(0, 0, m_picture);
}

bool GlassBackdrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // A window being shown gets its size before it is laid out and drawn.
        if (!isVisible() && m_picture.isNull())
            paintAhead();
    }
    // The event is passed on, not consumed, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace quiventra
