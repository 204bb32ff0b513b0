#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace quiventra {

// What a widget draws around another outside that one's bounds, without taking layout room (its
// shadows, its focus ring): a widget just under or just above the target that follows its geometry
// grown by reach(), its visibility, stacking and parent, and shows only while wanted(). One drawn
// under the target is its sibling. One drawn over it, while it shows, lives in the nearest ancestor
// that holds all of it, so that a parent no larger than the target cuts none of it off; it never
// leaves a scroll view's viewport, which cuts off what is scrolled away. A target without a parent
// gets nothing drawn (a window's own shadow is the window manager's). A subclass calls follow() once
// it is made and whenever its reach or its wish to show changes.
class OutsetOverlay : public QWidget {
    Q_OBJECT

protected:
    enum class Stacking { under, over };

    OutsetOverlay(QWidget* target, Stacking stacking);

    QWidget* target() const { return m_target; }
    // The target's rectangle in this overlay's coordinates.
    QRectF targetRect() const;

    // How far the drawing reaches beyond the target on each side.
    virtual QMargins reach() const = 0;
    virtual bool wanted() const = 0;
    void follow();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widget to draw in, and the target's grown rectangle in its coordinates.
    QWidget* host(QRect& area) const;
    // Follows the target's ancestors up to `host`, whose moves and sizes place the drawing.
    void watchUpTo(QWidget* host);

    QPointer<QWidget> m_target;
    Stacking m_stacking;
    QList<QPointer<QWidget>> m_ancestors;
};

} // namespace quiventra
