#include "App/design/FocusOrder.h"

#include <QWidget>

namespace quiventra::FocusOrder {

namespace {

void placeAfter(QWidget*& previous, QWidget& parent) {
    for (QObject* child : parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (widget->focusPolicy() & Qt::TabFocus) {
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
        placeAfter(previous, *widget);
    }
}

} // namespace

void followTree(QWidget& root) {
    QWidget* previous = nullptr;
    placeAfter(previous, root);
}

} // namespace quiventra::FocusOrder
