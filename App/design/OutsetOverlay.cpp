/*
 * Keeps a drawing that reaches past a widget's bounds in step with that widget. Events of the
 * target, and of the ancestors being watched, arrive in eventFilter() and lead to follow(), which
 * has host() choose the parent and rectangle, renews the watched ancestors, and then sets parent,
 * geometry, stacking and visibility in that order.
 */
#include "App/design/OutsetOverlay.h"

#include <QAbstractScrollArea>
#include <QEvent>

namespace quiventra {

namespace {

bool isViewport(const QWidget* widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget;
}

} // namespace

// Does not call follow() itself: that needs reach() and wanted(), which are pure virtual until the
// subclass is constructed.
OutsetOverlay::OutsetOverlay(QWidget* target, Stacking stacking)
    : QWidget(target->parentWidget()), m_target(target), m_stacking(stacking) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    // The overlay may live in a farther ancestor than the target's parent, so the target's end
    // does not by itself delete it.
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
}

QRectF OutsetOverlay::targetRect() const {
    QWidget* host = parentWidget();
    if (!m_target || !host || !host->isAncestorOf(m_target))
        return {};
    // From the host's coordinates to the overlay's: a target at (10, 10) with the overlay at (6,
    // 6) gives a corner of (4, 4).
    return QRectF(QRect(m_target->mapTo(host, QPoint()), m_target->size()).translated(-pos()));
}

QWidget* OutsetOverlay::host(QRect& area) const {
    QWidget* host = m_target->parentWidget();
    area = m_target->geometry().marginsAdded(reach());
    if (m_stacking == Stacking::under || !wanted())
        return host;
    while (host && !host->rect().contains(area) && !host->isWindow() && !isViewport(host) &&
           host->parentWidget()) {
        // Moves the rectangle into the next parent's coordinates before stepping up: (-4, -4) in a
        // parent placed at (50, 30) becomes (46, 26).
        area.translate(host->pos());
        host = host->parentWidget();
    }
    return host;
}

// A null host gives an empty chain, which takes the filter off every ancestor watched so far.
void OutsetOverlay::watchUpTo(QWidget* host) {
    QList<QPointer<QWidget>> chain;
    for (QWidget* ancestor = m_target->parentWidget(); host && ancestor;
         ancestor = ancestor->parentWidget()) {
        chain.append(ancestor);
        if (ancestor == host)
            break;
    }
    for (const QPointer<QWidget>& old : std::as_const(m_ancestors))
        if (old && !chain.contains(old))
            old->removeEventFilter(this);
    for (QWidget* ancestor : std::as_const(chain))
        if (!m_ancestors.contains(ancestor))
            ancestor->installEventFilter(this);
    m_ancestors = chain;
}

void OutsetOverlay::follow() {
    if (!m_target)
        return;
    QRect area;
    QWidget* const drawIn = host(area);
    // A shown drawing over the target may have to climb when an ancestor changes its size; one under
    // it, or hidden, stays beside the target and moves with it.
    watchUpTo(wanted() && m_stacking == Stacking::over ? drawIn : nullptr);
    // Done on a real change alone, because setParent() hides the widget; setVisible() below brings
    // it back.
    if (parentWidget() != drawIn)
        setParent(drawIn);
    // Without a parent this would be a window of its own, so it must stay hidden.
    if (!drawIn) {
        hide();
        return;
    }
    setGeometry(area);
    if (m_stacking == Stacking::under)
        stackUnder(m_target);
    else
        raise();
    // Asks relative to the host, so the answer also holds while the window itself is not yet
    // shown.
    setVisible(m_target->isVisibleTo(drawIn) && wanted());
}

bool OutsetOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target || m_ancestors.contains(watched)) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quiventra
