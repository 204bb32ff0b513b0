#pragma once

#include "App/desktop/DeviceEventSource.h"

#include <QDBusConnection>

namespace quiventra {

// The screen savers of the session bus that announce the locked screen: freedesktop's (KDE and
// others), GNOME's and Xfce's ActiveChanged.
class ScreenSaverEvents : public DeviceEventSource {
    Q_OBJECT

public:
    explicit ScreenSaverEvents(QDBusConnection sessionBus, QObject* parent = nullptr);

private slots:
    void activeChanged(bool active);
};

} // namespace quiventra
