#pragma once

#include "tests/support/PrivateBus.h"

namespace quiventra::test {

// A gnome-keyring of the test's own (fresh HOME and XDG_RUNTIME_DIR, the login collection
// unlocked) on this process's private session bus. With withKeyring false nothing owns
// org.freedesktop.secrets: no Secret Service answers. One at a time per process.
//
// The session bus itself is started on first use, made the process's session bus (GLib binds to
// the first one it sees) and stopped when the process exits.
class GnomeKeyring {
public:
    explicit GnomeKeyring(bool withKeyring = true);
    ~GnomeKeyring();
    GnomeKeyring(const GnomeKeyring&) = delete;
    GnomeKeyring& operator=(const GnomeKeyring&) = delete;

    static const PrivateBus& sessionBus();

    // Locks the login collection, as the session's screen lock would; unlocking needs a prompt.
    void lockLogin() const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
};

// libsecret's side (apart from Qt: GLib's headers clash with it). Drops libsecret's cached
// service, so the next call opens a session with whichever keyring owns the name now.
void resetSecretServiceConnection();
// Keeps GLib's shared session connection from ending the process when the bus goes away.
void prepareSessionBusShutdown();

} // namespace quiventra::test
