/*
 * Emits activity() for presses, double clicks, keys and wheel turns and lets the events pass; a
 * double click is listed because Qt sends it in place of the second press.
 */
#include "App/desktop/InputActivityFilter.h"

#include <QEvent>

namespace quiventra {

bool InputActivityFilter::isActivity(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool InputActivityFilter::eventFilter(QObject* watched, QEvent* event) {
    if (isActivity(*event))
        emit activity();
    return QObject::eventFilter(watched, event);
}

} // namespace quiventra
