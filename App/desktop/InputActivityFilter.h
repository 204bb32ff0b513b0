#pragma once

#include <QObject>

namespace quiventra {

// Watches every event sent to this application: a press of any mouse button, a key press and a
// wheel turn are activity; moves and releases are not. No event is consumed or altered.
class InputActivityFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    static bool isActivity(const QEvent& event);

signals:
    void activity();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quiventra
