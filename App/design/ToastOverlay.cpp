/*
 * Keeps one current toast and animates its capsules in and out. setToast() marks the shown capsule
 * as leaving and creates a new one, so several can be on screen during a change, but only the one
 * not leaving is current. A capsule's progress is the single value behind its fade and its
 * position: animate() changes it and place() turns it into a geometry. Capsules are child widgets
 * and are found by searching the children, with no separate list to keep in step.
 */
#include "App/design/ToastOverlay.h"

#include "App/design/GlassTransition.h"
#include "App/design/ToastCapsule.h"

#include <QEvent>
#include <QVariantAnimation>

namespace quiventra {

ToastOverlay::ToastOverlay(QWidget* content) : QWidget(content) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(content->rect());
    content->installEventFilter(this);
    raise();
}

QList<ToastCapsule*> ToastOverlay::capsules() const {
    return findChildren<ToastCapsule*>(Qt::FindDirectChildrenOnly);
}

ToastCapsule* ToastOverlay::currentCapsule() const {
    for (ToastCapsule* capsule : capsules())
        if (!capsule->isLeaving())
            return capsule;
    return nullptr;
}

void ToastOverlay::setToast(std::optional<Toast> toast) {
    if (toast == m_toast)
        return;
    // Noted before the move below; it selects the slower exit for a replacement and the faster one
    // for a plain clear.
    const bool replacing = toast.has_value();
    m_toast = std::move(toast);
    if (ToastCapsule* shown = currentCapsule()) {
        // Marked before animate(), whose finishing step deletes only capsules that are leaving.
        shown->setLeaving();
        animate(shown, 0, replacing ? replaceMs : clearMs);
    }
    if (m_toast) {
        auto* capsule = new ToastCapsule(*m_toast, this);
        // Placed at progress 0 before it is shown, so it does not flash at a wrong position.
        place(capsule);
        capsule->show();
        animate(capsule, 1, enterMs);
    }
}

void ToastOverlay::animate(ToastCapsule* capsule, double to, int durationMs) {
    const auto finish = [capsule, to] {
        capsule->setProgress(to);
        if (capsule->isLeaving())
            capsule->deleteLater();
    };
    if (!GlassTransition::motionEnabled()) {
        finish();
        // Still valid after finish(), because deleteLater() waits for the event loop.
        place(capsule);
        return;
    }
    // The animation is a child of the capsule and ends with it.
    auto* animation = new QVariantAnimation(capsule);
    animation->setStartValue(capsule->progress());
    animation->setEndValue(to);
    animation->setDuration(durationMs);
    // An ease-out in place of the toast's well-damped spring.
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, capsule, [this, capsule](const QVariant& value) {
        capsule->setProgress(value.toDouble());
        place(capsule);
    });
    connect(animation, &QVariantAnimation::finished, capsule, finish);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastOverlay::place(ToastCapsule* capsule) {
    const QSize size = capsule->sizeFor(std::max(0, width() - 2 * sideMargin));
    // In an overlay 600 high, a capsule of 34 rests at 600 - 24 - 34 = 542. At progress 0 it
    // travels 34 + 24 = 58 further down, to 600, just past the edge.
    const int restingTop = height() - bottomMargin - size.height();
    // Out of sight the capsule sits just below the bottom edge.
    const double travel = (1 - capsule->progress()) * (size.height() + bottomMargin);
    capsule->setGeometry((width() - size.width()) / 2, restingTop + static_cast<int>(travel), size.width(),
                         size.height());
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void ToastOverlay::resizeEvent(QResizeEvent*) {
    // A new width can wrap the text differently, so each capsule is measured again and not just
    // moved.
    for (ToastCapsule* capsule : capsules())
        place(capsule);
}

} // namespace quiventra
