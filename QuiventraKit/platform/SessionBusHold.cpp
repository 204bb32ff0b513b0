// This file includes no Qt header: GLib's headers use the identifier `signals`, which Qt defines as
// a macro.

#include "QuiventraKit/platform/SessionBusHold.h"

namespace quiventra {

// The hold lives as long as the loop, whose thread runs this callback, so `self` is still there.
void SessionBusHold::connect() {
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, &SessionBusHold::connected, this);
}

void SessionBusHold::connected(GObject*, GAsyncResult* result, gpointer self) {
    GDBusConnection* bus = g_bus_get_finish(result, nullptr); // no bus: the calls find out themselves
    if (!bus)
        return;
    static_cast<SessionBusHold*>(self)->keep(bus);
    g_object_unref(bus);
}

void SessionBusHold::keep(GDBusConnection* bus) {
    if (bus == m_bus || g_dbus_connection_is_closed(bus))
        return;
    release();
    m_bus = G_DBUS_CONNECTION(g_object_ref(bus));
    m_closedHandler = g_signal_connect(m_bus, "closed", G_CALLBACK(&SessionBusHold::closed), this);
}

void SessionBusHold::release() {
    if (!m_bus)
        return;
    g_signal_handler_disconnect(m_bus, m_closedHandler);
    g_clear_object(&m_bus);
    m_closedHandler = 0;
}

void SessionBusHold::closed(GDBusConnection*, gboolean, GError*, gpointer self) {
    static_cast<SessionBusHold*>(self)->release();
}

} // namespace quiventra
