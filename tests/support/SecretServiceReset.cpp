// No Qt header here: GLib's and libsecret's headers clash with Qt's `signals` macro.

#include <libsecret/secret.h>

namespace quiventra::test {

void resetSecretServiceConnection() {
    secret_service_disconnect();
}

void prepareSessionBusShutdown() {
    secret_service_disconnect();
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus) {
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        g_object_unref(bus);
    }
}

} // namespace quiventra::test
