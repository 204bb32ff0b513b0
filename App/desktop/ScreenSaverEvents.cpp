/*
 * Turns the ActiveChanged signal of the screen savers on the session bus into the lockedOrAsleep
 * and awake signals of a device event source. The constructor subscribes to each entry of the
 * table, and activeChanged translates.
 */
#include "App/desktop/ScreenSaverEvents.h"

namespace quiventra {

namespace {

struct ScreenSaver {
    const char* service;
    const char* path;
};

// The service and interface share one name; freedesktop's lives at two paths.
const ScreenSaver screenSavers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver"},
};

} // namespace

ScreenSaverEvents::ScreenSaverEvents(QDBusConnection sessionBus, QObject* parent)
    : DeviceEventSource(parent) {
    // Without a session bus nothing is subscribed, and the source stays silent.
    if (!sessionBus.isConnected())
        return;
    for (const ScreenSaver& saver : screenSavers)
        sessionBus.connect(saver.service, saver.path, saver.service, QStringLiteral("ActiveChanged"), this,
                           SLOT(activeChanged(bool)));
}

void ScreenSaverEvents::activeChanged(bool active) {
    if (active)
        emit lockedOrAsleep();
    else
        emit awake();
}

} // namespace quiventra
