#pragma once

#include "App/design/GlassScrollBarStyle.h"

#include "QuiventraKit/security/TimerSource.h"

#include <QObject>
#include <functional>
#include <memory>

class QScrollBar;

namespace quiventra {

class GlassTransition;

// What a scroll bar shows of itself: it appears while its content scrolls, while the pointer is over it
// and while its knob is held, and fades out a moment after the last of these ends (0.1 s in, 0.3 s
// out); a bar told so also stays while its content is taller than its view. Attached to the bar by the
// glass style, as its child.
class GlassScrollBarFader : public QObject {
    Q_OBJECT

public:
    static constexpr int hideDelayMs = 800;

    // `timers` outlives the bar.
    GlassScrollBarFader(QScrollBar* bar, TimerSource& timers);

    // The fader of a bar the glass style dresses, else none.
    static GlassScrollBarFader* of(const QWidget* bar);

    ScrollBarState state() const;
    // The look being painted now (mid-fade, a blend of the old and the new).
    GlassScrollBarLook currentLook() const;
    // From the last scroll or the pointer leaving until the bar hides.
    bool isHideScheduled() const { return m_hide != nullptr; }

    // Keeps `bar` shown for as long as there is more content than its view shows, so that the rest
    // is seen to be there; also when the glass style dresses the bar later.
    static void showWhileScrollable(QScrollBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shown from now until a moment after, as after a scroll.
    void showForAMoment();
    void rangeChanged();
    // Applies a change of state and fades from the look shown before it to the new one.
    void change(const std::function<void()>& apply, int durationMs);

    QScrollBar* m_bar;
    TimerSource& m_timers;
    bool m_recentlyScrolled = false;
    bool m_hovering = false;
    bool m_pressed = false;
    bool m_whileScrollable = false;
    bool m_scrollable = false;
    std::unique_ptr<TimerSource::Timer> m_hide;
    GlassScrollBarLook m_fromLook;
    GlassTransition* m_transition;
};

} // namespace quiventra
