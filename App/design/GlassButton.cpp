/*
 * Draws a capsule button from a look that is worked out anew on each paint, as a blend of a stored
 * starting look and the look for the present state, by the transition's progress. The style
 * decides the colours and measures; this class tracks hover and busy and does the layout and
 * painting. The glow belongs to a separate shadow object that doesn't read the look itself, so it
 * has to be synced whenever the look, the appearance or the trim changes. The busy indicator has
 * its own animation, which is started and stopped with the button's visibility.
 */
#include "App/design/GlassButton.h"

#include "App/design/Appearance.h"
#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassProgressIndicator.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassShadowCaster.h"
#include "App/design/GlassTransition.h"
#include "App/design/SymbolImage.h"
#include "App/design/VexoTheme.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace quiventra {

namespace {

constexpr double iconSpacing = 6;
constexpr double indicatorSize = 16; // the small progress indicator, in place of the content while busy

// Uses the same text style as GlassButtonStyle::font, so the symbol grows and shrinks with the
// title; the two choices must stay alike.
double symbolSize(bool compact) {
    return GlassFonts::size(compact ? TextStyle::subheadline : TextStyle::body);
}

} // namespace

GlassButton::GlassButton(const QString& title, Kind kind, bool compact, bool fullWidth, QWidget* parent)
    : QPushButton(title, parent), m_kind(kind), m_compact(compact),
      m_transition(new GlassTransition(this, 140)) {
    setAutoDefault(false);
    setFont(GlassButtonStyle::font(compact));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Fixed holds the button at its size hint, while Expanding lets the layout stretch its width;
    // the height is fixed either way.
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    GlassFocusRing::attach(this, GlassFocusRing::capsule);
    m_fromLook = currentLook();
    repaintOnGlassChanges(this);
    connect(this, &QAbstractButton::pressed, this, [this] { stateChanged(140); });
    connect(this, &QAbstractButton::released, this, [this] { stateChanged(140); });
    // Painting asks for the blended look itself, but the glow must be told at every step of the
    // fade, and again when its base colour changes with the appearance or the trim.
    connect(m_transition, &GlassTransition::advanced, this, &GlassButton::syncGlow);
    connect(&Appearance::shared(), &Appearance::changed, this, &GlassButton::syncGlow);
    connect(&VexoTheme::shared(), &VexoTheme::trimChanged, this, &GlassButton::syncGlow);
    // The kind is already stored, but this call also makes the glow of a primary button.
    setKind(kind);
}

GlassButton* GlassButton::formButton(const QString& title, bool destructive, QWidget* parent) {
    return new GlassButton(title, GlassFormButtonStyle::kind(destructive), true, false, parent);
}

void GlassButton::setKind(Kind kind) {
    m_kind = kind;
    if (kind == Kind::primary && !m_glow) {
        m_glow = new GlassShadowCaster(this);
    } else if (kind != Kind::primary && m_glow) {
        // The pointer is cleared with the object, because syncGlow takes a null pointer to mean
        // that there is no glow.
        delete m_glow;
        m_glow = nullptr;
    }
    // Starting from the target itself makes both ends of the blend equal, so a new kind shows at
    // once, even in the middle of a fade.
    m_fromLook = GlassButtonStyle::resolve(m_kind, state(), GlassEnvironment::current());
    syncGlow();
    update();
}

void GlassButton::setSystemImage(const QString& name) {
    m_systemImage = name;
    // The symbol is part of the width in sizeHint, so the layout has to ask again.
    updateGeometry();
    update();
}

ButtonState GlassButton::state() const {
    return {isEnabled(), m_hovering, isDown()};
}

GlassButtonLook GlassButton::currentLook() const {
    const GlassButtonLook target = GlassButtonStyle::resolve(m_kind, state(), GlassEnvironment::current());
    // The listed members are the ones blended. Painting and glow both go through this function,
    // which keeps them in step.
    return GlassPaint::blend(m_fromLook, target, m_transition ? m_transition->progress() : 1,
                             &GlassButtonLook::fill, &GlassButtonLook::foreground, &GlassButtonLook::stroke,
                             &GlassButtonLook::glow, &GlassButtonLook::scale, &GlassButtonLook::opacity);
}

void GlassButton::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    // The size hint doesn't depend on this flag, so the layout needs no update and the button
    // keeps its size.
    m_busy = busy;
    // The animation is made once and kept for later busy spells. paintEvent relies on it being
    // there whenever m_busy is set.
    if (busy && !m_spin) {
        m_spin = GlassProgressIndicator::makeSpin(this);
        connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    syncSpin();
    update();
}

// Spins only while busy and on screen, and only with motion on.
void GlassButton::syncSpin() {
    if (!m_spin)
        return;
    if (m_busy && isVisible() && GlassTransition::motionEnabled())
        m_spin->start();
    else
        m_spin->stop();
}

void GlassButton::stateChanged(int durationMs) {
    m_fromLook = currentLook();
    m_transition->restart(durationMs);
    syncGlow();
    update();
}

void GlassButton::syncGlow() {
    if (!m_glow)
        return;
    // The glow is always the accent glow's blur, faded by opacity, and a change of its radius fades
    // between the two blurs: each is rendered once and cached, whatever the fade passes through.
    const GlassButtonLook look = currentLook();
    const QColor base = Glass::current(GlassToken::accentGlow);
    // The share of the full glow that the look asks for: a base alpha of 0.132 and a look alpha of
    // 0.066 give 0.5. A fully transparent base gives 0 instead of a division by zero.
    const double strength = base.alphaF() > 0 ? look.glow.alphaF() / base.alphaF() : 0;
    const double t = m_transition->progress();
    const QPointF offset(0, GlassButtonStyle::glowOffset);
    QList<GlassShadow> shadows;
    // While the radius changes, the old blur fades out as the new one fades in. With strength 0.5
    // and t at 0.25 they get 0.375 and 0.125, which together are still 0.5.
    if (m_fromLook.glowRadius != look.glowRadius && t < 1)
        shadows.append({base, m_fromLook.glowRadius, offset, 0, strength * (1 - t)});
    shadows.append({base, look.glowRadius, offset, 0,
                    strength * (t < 1 && m_fromLook.glowRadius != look.glowRadius ? t : 1)});
    m_glow->setShadows(shadows, height() / 2.0);
}

QSize GlassButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    double width = metrics.horizontalAdvance(text()) + 2 * GlassButtonStyle::horizontalPadding(m_compact);
    // The gap counts only when a title follows the symbol; paintEvent uses the same rule, and the
    // two must agree or the title is cut short.
    if (!m_systemImage.isEmpty())
        width += symbolSize(m_compact) + (text().isEmpty() ? 0 : iconSpacing);
    // Leaves 8 for the space above and below the text: a text height of 17.2 is rounded up to 18
    // and asks for 26, unless the style's minimum is larger.
    const double height =
        std::max(GlassButtonStyle::minimumHeight(m_compact), std::ceil(metrics.height()) + 8);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(height)};
}

QSize GlassButton::minimumSizeHint() const {
    // Just the two side paddings, so a tight layout may squeeze the button; the title is then
    // elided.
    return {static_cast<int>(2 * GlassButtonStyle::horizontalPadding(m_compact)), sizeHint().height()};
}

void GlassButton::paintEvent(QPaintEvent*) {
    const GlassButtonLook look = currentLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    const QRectF bounds = rect();
    // Moves the origin to the centre for the scaling and back again, so a pressed button shrinks
    // evenly on all sides instead of towards its top left corner.
    painter.translate(bounds.center());
    painter.scale(look.scale, look.scale);
    painter.translate(-bounds.center());
    painter.fillPath(GlassPaint::capsule(bounds), look.fill);
    const double radius = bounds.height() / 2;
    if (look.stroke)
        GlassPaint::strokeInside(painter, bounds, radius, *look.stroke, look.strokeWidth);
    if (look.topHighlight) {
        // The highlight runs from the top edge to mid-height and is transparent below, so the
        // upper half of the outline alone catches light.
        QLinearGradient highlight(bounds.topLeft(), QPointF(bounds.left(), bounds.center().y()));
        highlight.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.55f));
        highlight.setColorAt(1, Qt::transparent);
        painter.save();
        // Plus adds the white to the colour beneath. The save and restore around it keep this mode
        // from reaching the symbol and the title.
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        GlassPaint::strokeInside(painter, bounds, radius, highlight, 0.5);
        painter.restore();
    }
    if (m_busy) {
        GlassProgressIndicator::paint(painter, bounds.center(), indicatorSize, m_spin->currentValue().toInt(),
                                      look.foreground);
        return;
    }
    const double padding = GlassButtonStyle::horizontalPadding(m_compact);
    const QRectF content = bounds.adjusted(padding, 0, -padding, 0);
    const QFontMetricsF metrics(font());
    const double icon =
        m_systemImage.isEmpty() ? 0 : symbolSize(m_compact) + (text().isEmpty() ? 0 : iconSpacing);
    // The title gets what the symbol and gap leave, and at least zero, since a squeezed button can
    // have less room than its symbol needs.
    const QString title = metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, content.width() - icon));
    const double width = icon + metrics.horizontalAdvance(title);
    // Symbol and title are centred as one group: with 21 for symbol and gap and 49 for the title,
    // 70 in all, a content width of 100 starts them 15 in.
    double x = content.center().x() - width / 2;
    if (!m_systemImage.isEmpty()) {
        const double size = symbolSize(m_compact);
        SymbolImage::paint(painter, QRectF(x, bounds.center().y() - size / 2, size, size), m_systemImage,
                           size, look.foreground);
        x += icon;
    }
    painter.setPen(look.foreground);
    painter.drawText(QRectF(x, bounds.top(), content.right() - x, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
}

bool GlassButton::hitButton(const QPoint& position) const {
    // A click in the corners outside the round ends doesn't press the button.
    return GlassPaint::capsule(rect()).contains(position);
}

void GlassButton::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    // A button made busy before it was shown starts its indicator here, because setBusy leaves it
    // stopped while the button isn't visible.
    syncSpin();
}

void GlassButton::hideEvent(QHideEvent* event) {
    QPushButton::hideEvent(event);
    syncSpin();
}

void GlassButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    m_hovering = true;
    stateChanged(160);
}

void GlassButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    m_hovering = false;
    stateChanged(160);
}

void GlassButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // Qt also sends this when a parent is enabled or disabled and the button's own state changes
    // with it.
    if (event->type() == QEvent::EnabledChange)
        stateChanged(160);
}

} // namespace quiventra
