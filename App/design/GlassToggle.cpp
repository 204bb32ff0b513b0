/*
 * Draws a checkable button as a label and a sliding switch, both placed from switchRect(), which
 * also bounds the clicks and the focus ring. A toggle restarts the slide, and each paint takes the
 * knob's place from the checked state and the slide's progress. Colours come from GlassToggleStyle
 * and change at once; only the knob moves gradually.
 */
#include "App/design/GlassToggle.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"
#include "App/design/ShadowCache.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

constexpr double knobShadowBlur = 2;

} // namespace

GlassToggle::GlassToggle(const QString& label, QWidget* parent)
    : QAbstractButton(parent), m_slide(new GlassTransition(this, 160)) {
    setText(label);
    setCheckable(true);
    setFont(GlassFonts::sans(TextStyle::body));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    GlassFocusRing::attach(this, [this] {
        return GlassFocusRing::Shape{switchRect(), GlassFocusRing::capsule};
    });
    repaintOnGlassChanges(this);
    // The checked state has already changed when toggled() is emitted, so the slide runs towards
    // the new state.
    connect(this, &QAbstractButton::toggled, m_slide, [this] { m_slide->restart(); });
}

// Flush right and centred in height: in a toggle of 200 by 30 the track starts at x 164, y 4.5.
QRectF GlassToggle::switchRect() const {
    return {width() - GlassToggleStyle::trackWidth, (height() - GlassToggleStyle::trackHeight) / 2,
            GlassToggleStyle::trackWidth, GlassToggleStyle::trackHeight};
}

QSize GlassToggle::sizeHint() const {
    const QFontMetricsF metrics(font());
    // The label's width plus 68 (2 * 12 + 8 + 36), which is more than the 56 that painting sets
    // aside, so the label isn't elided at this width.
    const double width = metrics.horizontalAdvance(text()) + 2 * GlassToggleStyle::labelSpacing +
                         GlassToggleStyle::minimumGap + GlassToggleStyle::trackWidth;
    return {static_cast<int>(std::ceil(width)),
            static_cast<int>(std::ceil(std::max(GlassToggleStyle::trackHeight, metrics.height())))};
}

QSize GlassToggle::minimumSizeHint() const {
    return {static_cast<int>(GlassToggleStyle::trackWidth), sizeHint().height()};
}

void GlassToggle::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // Drops a press under way, since the key release that would end it no longer reaches
    // QAbstractButton.
    setDown(false);
}

// Going round QAbstractButton keeps Space from pressing a read-only switch.
void GlassToggle::keyPressEvent(QKeyEvent* event) {
    if (m_readOnly)
        QWidget::keyPressEvent(event); // passes the key on
    else
        QAbstractButton::keyPressEvent(event);
}

void GlassToggle::keyReleaseEvent(QKeyEvent* event) {
    if (m_readOnly)
        QWidget::keyReleaseEvent(event);
    else
        QAbstractButton::keyReleaseEvent(event);
}

// QAbstractButton asks this for mouse presses and releases. The test uses the capsule, so the
// corners outside the track's round ends don't count.
bool GlassToggle::hitButton(const QPoint& position) const {
    if (m_readOnly)
        return false;
    const QRectF track = switchRect();
    return GlassPaint::capsule(track).contains(QPointF(position));
}

void GlassToggle::paintEvent(QPaintEvent*) {
    const GlassSwitchLook look =
        GlassToggleStyle::resolve(isChecked(), isEnabled(), GlassEnvironment::current());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    const QRectF track = switchRect();
    // Negative in a narrow toggle, hence the clamps below: at width 50 the track starts at 14 and
    // this is -6, leaving no room for the label.
    const double labelRight = track.left() - GlassToggleStyle::labelSpacing - GlassToggleStyle::minimumGap;
    painter.setPen(Glass::current(GlassToken::t1));
    painter.drawText(QRectF(0, 0, std::max(0.0, labelRight), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight,
                                                      static_cast<int>(std::max(0.0, labelRight))));
    painter.fillPath(GlassPaint::capsule(track), look.track);
    GlassPaint::strokeInside(painter, track, track.height() / 2, look.outline, look.outlineWidth);
    // 21 less 3 on either side gives a knob of 15, which rests 3 from the track's left edge when
    // off and 18 from it when on.
    const double knob = GlassToggleStyle::trackHeight - 2 * GlassToggleStyle::knobInset;
    const double leading = track.left() + GlassToggleStyle::knobInset;
    const double trailing = track.right() - GlassToggleStyle::knobInset - knob;
    // Progress is 1 at rest, so the knob then sits at the end for its state. A slide starts at the
    // opposite end: halfway to on, the knob is 10.5 from the track's left edge.
    const double t = m_slide->progress();
    const double x =
        isChecked() ? GlassPaint::mix(leading, trailing, t) : GlassPaint::mix(trailing, leading, t);
    const QRectF knobRect(x, track.top() + GlassToggleStyle::knobInset, knob, knob);
    // Painted before the knob, which then covers the shadow's middle.
    ShadowCache::paint(painter, knobRect, knob / 2,
                       {QColor::fromRgbF(0, 0, 0, 0.28f), knobShadowBlur, {0, 1}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.knob);
    painter.drawEllipse(knobRect);
}

} // namespace quiventra
