#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace quiventra::test {

// A dbus-daemon of this test alone. Stands in for the session or the system bus; stopped by its
// pid when destroyed. Without a service folder nothing is activated (nothing starts behind the
// test's back). With one, the services described there are started on demand as the test's user,
// with this bus as their system bus, and any user may connect (a test may run a client as another).
class PrivateBus {
public:
    explicit PrivateBus(const QString& serviceDirectory = {});
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& address() const { return m_address; }
    // Waits (briefly) until a client owns name on this bus; false when none did in time.
    bool waitForName(const QString& name) const;
    // Waits (briefly) until nobody owns name; false when it stayed owned.
    bool waitForNameGone(const QString& name) const;

private:
    bool waitForOwner(const QString& name, bool owned) const;

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// Makes the child get SIGTERM when this test process dies, even before it stops the child.
void tieToTestProcess(QProcess& process);

// Stops a child by its pid: SIGTERM, then SIGKILL when it lingers; reaps it.
void stopProcess(QProcess& process);

// The process-wide QCoreApplication that event loops and QCoro's waitFor need.
void ensureCoreApplication();

} // namespace quiventra::test
