#pragma once

#include "App/design/OutsetOverlay.h"

#include <functional>
#include <optional>

namespace quiventra {

// The ring a control shows while it holds the keyboard focus, as desktop conventions ask: in the
// scheme's accent colour, 2 pt wide, 1.5 pt outside the control's shape, over its neighbours and
// whole, wherever the control stands in its parent. Only focus that came from the keyboard shows it
// (Tab, Shift+Tab, a shortcut, or a key that hid the focused control); focus from a click, the focus
// handed on from a control a click hid or disabled, and the one a screen gives when it opens show
// none. A window or a menu that takes the focus away for a while and gives it back keeps the ring as
// it was. For example:
//
//     GlassFocusRing::attach(this, GlassFocusRing::capsule);
//     GlassFocusRing::attach(this, [this] { return GlassFocusRing::Shape{switchRect(), capsule}; });
class GlassFocusRing : public OutsetOverlay {
    Q_OBJECT

public:
    // The control's shape in its own coordinates.
    struct Shape {
        QRectF rect;
        double radius = 0;
    };

    static constexpr double gap = 1.5, width = 2;
    // The whole points a ring reaches outside its control: the room a scroll view, which cuts off
    // what leaves its viewport, keeps around the controls in it.
    static constexpr int outset = 4;
    static_assert(outset >= gap + width);

    // A radius of at least half the short side: the ring of a capsule.
    static constexpr double capsule = 1e6;
    // The corners of the ring around a control drawn as its text alone.
    static constexpr double textRadius = 4;

    static GlassFocusRing* attach(QWidget* target, std::function<Shape()> shape);
    // Around the whole control, with corners of `radius`.
    static GlassFocusRing* attach(QWidget* target, double radius);
    // The ring of a control, if it has one.
    static GlassFocusRing* of(const QWidget* target);

    // Whether a focus that arrives now for `reason` shows the ring; absent when it keeps what it
    // showed.
    static std::optional<bool> showsFor(Qt::FocusReason reason);

    bool isShown() const { return m_keyboard && target() && target()->hasFocus(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    QMargins reach() const override;
    bool wanted() const override { return isShown(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GlassFocusRing(QWidget* target, std::function<Shape()> shape);

    std::function<Shape()> m_shape;
    bool m_keyboard = false;
};

} // namespace quiventra
