/*
 * Draws a row of equal segments with a plate under the chosen one, and turns clicks and arrow keys
 * into choices. Both kinds of input end in choose(), which notes where the plate is, changes the
 * selection, restarts the slide and emits the value. Painting, hit testing and the plate share the
 * geometry of segmentRects(), and plateRect() works out the plate's place anew each time it is
 * asked.
 */
#include "App/design/GlassSegmented.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

// A spring of response 0.22 s and damping fraction 0.85, run over the 0.4 s it takes to settle.
constexpr double springSeconds = 0.4;

// The step response of an underdamped spring, leaving 0 at rest. It passes 1 by about 0.6 % near
// 0.21 s and then settles; at progress 1 the remainder is below 0.0001, so the plate ends without
// a visible jump.
qreal spring(qreal progress) {
    const double omega = 2 * M_PI / 0.22, zeta = 0.85;
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double t = progress * springSeconds;
    return 1 - std::exp(-zeta * omega * t) *
                   (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

QRectF lerp(const QRectF& from, const QRectF& to, double t) {
    return {GlassPaint::mix(from.x(), to.x(), t), GlassPaint::mix(from.y(), to.y(), t),
            GlassPaint::mix(from.width(), to.width(), t), GlassPaint::mix(from.height(), to.height(), t)};
}

} // namespace

GlassSegmented::GlassSegmented(QList<Option> options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    QEasingCurve curve;
    curve.setCustomType(spring);
    // Lasts the same springSeconds by which spring() turns progress back into time; a different
    // duration here would change the spring's speed.
    m_slide = new GlassTransition(this, static_cast<int>(springSeconds * 1000), curve);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; the arrow keys then choose the segment before or after.
    setFocusPolicy(Qt::TabFocus);
    GlassFocusRing::attach(this, GlassFocusRing::capsule);
    repaintOnGlassChanges(this);
}

// Starts no slide: the plate appears at the new segment with the next paint. During a running
// slide it keeps its starting place and heads for the new segment instead.
void GlassSegmented::setSelection(const QVariant& value) {
    m_selection = value;
    update();
}

// The first match wins when several options hold equal values.
int GlassSegmented::selectedIndex() const {
    for (qsizetype i = 0; i < m_options.size(); ++i)
        if (m_options[i].value == m_selection)
            return static_cast<int>(i);
    return -1;
}

QList<QRectF> GlassSegmented::segmentRects(QSizeF size, qsizetype count) {
    QList<QRectF> rects;
    if (count <= 0)
        return rects;
    // For a width of 300 and three segments, 300 - 6 - 4 leaves 290, or about 96.7 each; they
    // start at 3, 101.7 and 200.3, and the last ends at 297. A row too narrow for its padding gets
    // segments of zero width.
    const double inner = size.width() - 2 * padding - spacing * static_cast<double>(count - 1);
    const double width = std::max(0.0, inner / static_cast<double>(count));
    for (qsizetype i = 0; i < count; ++i)
        rects.append({padding + static_cast<double>(i) * (width + spacing), padding, width,
                      size.height() - 2 * padding});
    return rects;
}

QSize GlassSegmented::sizeHint() const {
    // Semibold is the weight of the chosen title, so measuring every title in it keeps the size
    // hint the same whichever is chosen.
    const QFontMetricsF metrics(GlassFonts::sans(TextStyle::subheadline, FontWeight::semibold));
    double widest = 0;
    for (const Option& option : m_options)
        widest = std::max(widest, metrics.horizontalAdvance(option.title));
    const auto count = static_cast<double>(m_options.size());
    // Three options whose widest title is 60 ask for 6 + 3 * 84 + 4 = 262. The 24 added to each
    // title exceeds the 8 that paintEvent() takes off before eliding.
    const double width = 2 * padding + count * (widest + 24) + spacing * std::max(0.0, count - 1);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(segmentHeight + 2 * padding)};
}

// Tests the capsule and not its rectangle, so the rounded corners, the gaps and the padding belong
// to no segment and give -1.
int GlassSegmented::segmentAt(QPointF position) const {
    const QList<QRectF> rects = segmentRects(size(), m_options.size());
    for (qsizetype i = 0; i < rects.size(); ++i)
        if (GlassPaint::capsule(rects[i]).contains(position))
            return static_cast<int>(i);
    return -1;
}

QRectF GlassSegmented::plateRect() const {
    const int index = selectedIndex();
    // With no matching option the rectangle is null, which tells paintEvent() to leave the plate
    // out.
    if (index < 0)
        return {};
    const QRectF target = segmentRects(size(), m_options.size())[index];
    // m_plateFrom is null when nothing was selected before the choice; the plate then appears in
    // place instead of growing out of the corner.
    if (!m_slide->isRunning() || m_plateFrom.isNull())
        return target;
    return lerp(m_plateFrom, target, m_slide->progress());
}

void GlassSegmented::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton ? segmentAt(event->position()) : -1;
    // A press that hits no segment, or comes from another button, is left unaccepted so that it
    // can go on to the parent widget.
    event->setAccepted(m_pressed >= 0);
}

void GlassSegmented::mouseReleaseEvent(QMouseEvent* event) {
    // Clears the pressed segment on every release, whatever comes of it. Pressing segment 0 and
    // letting go over segment 1 chooses nothing.
    const int pressed = std::exchange(m_pressed, -1);
    if (pressed < 0 || event->button() != Qt::LeftButton || segmentAt(event->position()) != pressed)
        return;
    choose(pressed);
}

void GlassSegmented::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // Without a selection the index is -1, so Right gives 0 and chooses the first segment, while
    // Left gives -2 and does nothing.
    const int next = selectedIndex() + step;
    if (step == 0 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The choice stops at both ends and does not wrap around.
    if (next >= 0 && next < m_options.size())
        choose(next);
}

void GlassSegmented::choose(int index) {
    // Must come before the selection changes, since plateRect() depends on it. During a slide it
    // yields the plate's place in mid-motion, from which the new slide sets out.
    m_plateFrom = plateRect();
    m_selection = m_options[index].value;
    m_slide->restart();
    update();
    // Emitted last, so a slot that asks for the selection already gets the new one.
    emit selected(m_selection);
}

void GlassSegmented::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = rect();
    painter.fillPath(GlassPaint::capsule(track), Glass::current(GlassToken::fieldFill));
    GlassPaint::strokeInside(painter, track, track.height() / 2, Glass::current(GlassToken::line), 0.5);
    const QRectF plate = plateRect();
    if (!plate.isNull()) {
        painter.fillPath(GlassPaint::capsule(plate), Glass::current(GlassToken::active));
        GlassPaint::strokeInside(painter, plate, plate.height() / 2, Glass::current(GlassToken::lineStrong),
                                 0.5);
    }
    const QList<QRectF> rects = segmentRects(size(), m_options.size());
    const int chosen = selectedIndex();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const bool isChosen = i == chosen;
        // Set before fontMetrics() is asked below, so the title is elided by the weight it is
        // drawn in.
        painter.setFont(
            GlassFonts::sans(TextStyle::subheadline, isChosen ? FontWeight::semibold : FontWeight::medium));
        painter.setPen(Glass::current(isChosen ? GlassToken::t1 : GlassToken::t3));
        const QString title = painter.fontMetrics().elidedText(m_options[i].title, Qt::ElideRight,
                                                               static_cast<int>(rects[i].width()) - 8);
        painter.drawText(rects[i], Qt::AlignCenter, title);
    }
}

} // namespace quiventra
