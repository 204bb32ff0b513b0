#pragma once

#include <QObject>

namespace quiventra {

// Tells when the device goes to sleep, locks its screen or switches the user away, and when it
// wakes, unlocks or comes back. Each notification is reported once, as it arrives.
class DeviceEventSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void lockedOrAsleep();
    void awake();
};

} // namespace quiventra
