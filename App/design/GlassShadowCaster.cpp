#include "App/design/GlassShadowCaster.h"

#include "App/design/ShadowCache.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace quiventra {

GlassShadowCaster::GlassShadowCaster(QWidget* target) : QWidget(target->parentWidget()), m_target(target) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
}

void GlassShadowCaster::setShadows(const QList<GlassShadow>& shadows, double radius) {
    if (shadows == m_shadows && radius == m_radius)
        return;
    m_shadows = shadows;
    m_radius = radius;
    follow();
    update();
}

QMarginsF GlassShadowCaster::reach() const {
    QMarginsF margins;
    for (const GlassShadow& shadow : m_shadows) {
        const double spread = ShadowCache::margin(shadow.blur) + shadow.spread;
        margins.setLeft(std::max(margins.left(), spread - shadow.offset.x()));
        margins.setRight(std::max(margins.right(), spread + shadow.offset.x()));
        margins.setTop(std::max(margins.top(), spread - shadow.offset.y()));
        margins.setBottom(std::max(margins.bottom(), spread + shadow.offset.y()));
    }
    return margins;
}

void GlassShadowCaster::follow() {
    if (!m_target)
        return;
    if (parentWidget() != m_target->parentWidget())
        setParent(m_target->parentWidget());
    if (!parentWidget()) {
        hide();
        return;
    }
    const QMarginsF margins = reach();
    const QMargins whole(
        static_cast<int>(std::ceil(margins.left())), static_cast<int>(std::ceil(margins.top())),
        static_cast<int>(std::ceil(margins.right())), static_cast<int>(std::ceil(margins.bottom())));
    setGeometry(m_target->geometry().marginsAdded(whole));
    stackUnder(m_target);
    setVisible(m_target->isVisibleTo(parentWidget()) && !m_shadows.isEmpty());
}

bool GlassShadowCaster::eventFilter(QObject* watched, QEvent* event) {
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

void GlassShadowCaster::paintEvent(QPaintEvent*) {
    if (!m_target)
        return;
    QPainter painter(this);
    const QRectF shape(m_target->geometry().translated(-pos()));
    for (const GlassShadow& shadow : m_shadows)
        ShadowCache::paint(painter, shape, m_radius, shadow);
}

} // namespace quiventra
