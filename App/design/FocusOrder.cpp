#include "App/design/FocusOrder.h"

#include <QLayout>
#include <QWidget>

namespace quiventra::FocusOrder {

namespace {

// The widgets of `layout` and of the layouts inside it, in the order they stand in.
void collectLaidOut(const QLayout& layout, QList<QWidget*>& widgets) {
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem* item = layout.itemAt(index);
        if (QWidget* widget = item->widget())
            widgets.append(widget);
        else if (const QLayout* inner = item->layout())
            collectLaidOut(*inner, widgets);
    }
}

// The children of `parent` in the order of the screen: those its layout places in the layout's
// order, then the others in the order they were made.
QList<QWidget*> inScreenOrder(const QWidget& parent) {
    QList<QWidget*> ordered;
    if (const QLayout* layout = parent.layout())
        collectLaidOut(*layout, ordered);
    for (QObject* child : parent.children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !ordered.contains(widget))
            ordered.append(widget);
    return ordered;
}

void placeAfter(QWidget*& previous, const QWidget& parent) {
    for (QWidget* widget : inScreenOrder(parent)) {
        if (widget->isWindow())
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
