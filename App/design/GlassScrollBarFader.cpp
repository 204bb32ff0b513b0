/*
 * Turns scrolling, hovering and pressing into flags, and blends the bar's look between the states
 * those flags give. A flag that alters the look is set through change(), which captures the look
 * on screen and restarts the transition. currentLook() then mixes from the captured look towards
 * the one resolved for the present flags, so the target itself is not stored.
 */
#include "App/design/GlassScrollBarFader.h"

#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTransition.h"

#include <QEvent>
#include <QScrollBar>

namespace quiventra {

namespace {

constexpr int fadeInMs = 100, fadeOutMs = 300;
// Set on a bar that stays shown while its content scrolls.
constexpr char whileScrollableProperty[] = "glassShownWhileScrollable";

} // namespace

GlassScrollBarFader::GlassScrollBarFader(QScrollBar* bar, TimerSource& timers)
    : QObject(bar), m_bar(bar), m_timers(timers), m_transition(new GlassTransition(bar, fadeInMs)) {
    m_transition->setParent(this); // goes with the fader, should the bar lose its style
    m_scrollable = bar->maximum() > bar->minimum();
    // Picks up a request showWhileScrollable() left on the bar before this fader existed. Both
    // flags must be read before currentLook(), which depends on them through state().
    m_whileScrollable = bar->property(whileScrollableProperty).toBool();
    m_fromLook = currentLook();
    bar->installEventFilter(this);
    repaintOnGlassChanges(bar);
    connect(bar, &QAbstractSlider::valueChanged, this, &GlassScrollBarFader::showForAMoment);
    connect(bar, &QAbstractSlider::rangeChanged, this, &GlassScrollBarFader::rangeChanged);
    connect(bar, &QAbstractSlider::sliderPressed, this,
            [this] { change([this] { m_pressed = true; }, fadeInMs); });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this] {
        change([this] { m_pressed = false; }, fadeInMs);
        showForAMoment();
    });
}

// Looks at direct children only, which is where the constructor places the fader by taking the bar
// as its parent.
GlassScrollBarFader* GlassScrollBarFader::of(const QWidget* bar) {
    return bar ? bar->findChild<GlassScrollBarFader*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

ScrollBarState GlassScrollBarFader::state() const {
    const bool held = m_whileScrollable && m_scrollable;
    return {m_recentlyScrolled || m_hovering || m_pressed || held, m_hovering, m_pressed};
}

GlassScrollBarLook GlassScrollBarFader::currentLook() const {
    const GlassScrollBarLook target = GlassScrollBarStyle::resolve(state(), GlassEnvironment::current());
    const double t = m_transition ? m_transition->progress() : 1;
    if (t >= 1)
        return target;
    return {GlassPaint::mix(m_fromLook.knob, target.knob, t),
            GlassPaint::mix(m_fromLook.thickness, target.thickness, t)};
}

void GlassScrollBarFader::showForAMoment() {
    // Replaces the timer held from an earlier call, so the full 800 ms count from the latest
    // scroll or pointer exit.
    m_hide = m_timers.startSingleShot(std::chrono::milliseconds(hideDelayMs), [this] {
        m_hide.reset();
        change([this] { m_recentlyScrolled = false; }, fadeOutMs);
    });
    // While the flag is already set only the timer is renewed; otherwise every scroll step would
    // start the fade-in over.
    if (!m_recentlyScrolled)
        change([this] { m_recentlyScrolled = true; }, fadeInMs);
}

void GlassScrollBarFader::showWhileScrollable(QScrollBar* bar) {
    bar->setProperty(whileScrollableProperty, true);
    // Without a fader the property alone is left, for the constructor to read later.
    if (GlassScrollBarFader* fader = of(bar); fader && !fader->m_whileScrollable)
        fader->change([fader] { fader->m_whileScrollable = true; }, fadeInMs);
}

void GlassScrollBarFader::rangeChanged() {
    const bool scrollable = m_bar->maximum() > m_bar->minimum();
    // A range growing from 0–100 to 0–200 stays scrollable and starts no fade.
    if (scrollable == m_scrollable)
        return;
    // state() heeds m_scrollable only together with m_whileScrollable, so for other bars the value
    // is recorded without a fade.
    if (m_whileScrollable)
        change([this, scrollable] { m_scrollable = scrollable; }, scrollable ? fadeInMs : fadeOutMs);
    else
        m_scrollable = scrollable;
}

void GlassScrollBarFader::change(const std::function<void()>& apply, int durationMs) {
    // Must be read before apply() changes the flags. When a fade is interrupted halfway, this is
    // the half-blended look, and the next fade goes on from there without a jump.
    const GlassScrollBarLook before = currentLook();
    apply();
    m_fromLook = before;
    m_transition->restart(durationMs);
    m_bar->update();
}

bool GlassScrollBarFader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_bar && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        const bool entered = event->type() == QEvent::Enter;
        change([this, entered] { m_hovering = entered; }, fadeInMs);
        if (!entered) // the bar stays a moment after the pointer leaves
            showForAMoment();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quiventra
