#pragma once

// Plain GLib on purpose: this header goes with libsecret's, which cannot follow Qt's.

#include <gio/gio.h>

namespace quiventra {

// The session bus kept open by the Secret Service's loop between its calls. GLib shares one session
// bus connection and closes it with the last user; without it each call would connect anew and,
// where no bus address is set (X without a session bus in the environment), start dbus-launch again
// to find the bus, a process spawned from ours each time. A bus that closes is let go, so that the
// next call connects anew. The loop's thread only.
class SessionBusHold {
public:
    SessionBusHold() = default;
    SessionBusHold(const SessionBusHold&) = delete;
    SessionBusHold& operator=(const SessionBusHold&) = delete;
    ~SessionBusHold() { release(); }

    // Starts connecting at once, in the thread-default context, ahead of the first call.
    void connect();
    // Keeps `bus`, the connection a call reached the service on.
    void keep(GDBusConnection* bus);
    void release();

private:
    static void connected(GObject*, GAsyncResult* result, gpointer self);
    static void closed(GDBusConnection*, gboolean, GError*, gpointer self);

    GDBusConnection* m_bus = nullptr;
    gulong m_closedHandler = 0;
};

} // namespace quiventra
