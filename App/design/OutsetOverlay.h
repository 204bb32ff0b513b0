#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace quiventra {

// What a widget draws around another outside that one's bounds, without taking layout room (its
// shadows, its focus ring): a sibling just under or just above the target that follows its geometry
// grown by reach(), its visibility, stacking and parent, and shows only while wanted(). A target
// without a parent gets nothing drawn (a window's own shadow is the window manager's). A subclass
// calls follow() once it is made and whenever its reach or its wish to show changes.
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
    QPointer<QWidget> m_target;
    Stacking m_stacking;
};

} // namespace quiventra
