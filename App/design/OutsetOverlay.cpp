#include "App/design/OutsetOverlay.h"

#include <QEvent>

namespace quiventra {

OutsetOverlay::OutsetOverlay(QWidget* target, Stacking stacking)
    : QWidget(target->parentWidget()), m_target(target), m_stacking(stacking) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
}

QRectF OutsetOverlay::targetRect() const {
    return m_target ? QRectF(m_target->geometry().translated(-pos())) : QRectF();
}

void OutsetOverlay::follow() {
    if (!m_target)
        return;
    if (parentWidget() != m_target->parentWidget())
        setParent(m_target->parentWidget());
    if (!parentWidget()) {
        hide();
        return;
    }
    setGeometry(m_target->geometry().marginsAdded(reach()));
    if (m_stacking == Stacking::under)
        stackUnder(m_target);
    else
        raise();
    setVisible(m_target->isVisibleTo(parentWidget()) && wanted());
}

bool OutsetOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target) {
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
