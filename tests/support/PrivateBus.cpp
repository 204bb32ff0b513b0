/*
 * Writes a bus configuration into a temporary folder, runs dbus-daemon on it and keeps the address
 * the daemon prints. Name waits then poll that bus over short-lived connections of their own. The
 * free functions at the end manage child processes for this and the other fixtures:
 * tieToTestProcess must come before start(), and stopProcess may be called in any state.
 */
#include "tests/support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

namespace quiventra::test {

namespace {
// Applies to each wait separately, so a slow start can take longer than this in total.
constexpr int startTimeoutMs = 10000;
}

PrivateBus::PrivateBus(const QString& serviceDirectory) {
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary directory for the bus");
    const bool activates = !serviceDirectory.isEmpty();
    // An abstract socket, whose name fits a socket's address under a temporary directory of any
    // length; known ahead, for the services it starts.
    const QString listen =
        "unix:abstract=quiventra-test-bus-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Escaping keeps the configuration well-formed XML when the folder's path holds a character
    // such as & or <. Without a folder this stays empty and %2 vanishes from the text.
    QString extra;
    if (activates)
        extra = "  <servicedir>" + serviceDirectory.toHtmlEscaped() + "</servicedir>\n";
    const QString config = m_dir.filePath("bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the bus configuration");
    file.write(
        QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig>\n"
                       "  <type>session</type>\n"
                       "  <listen>%1</listen>\n"
                       "  <auth>EXTERNAL</auth>\n"
                       "%2"
                       "  <policy context=\"default\">\n"
                       "    <allow user=\"*\"/>\n"
                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "    <allow eavesdrop=\"true\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n")
            .arg(listen, extra)
            .toUtf8());
    // Closing flushes the text to disk before the daemon opens it.
    file.close();

    if (activates) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Services the daemon starts inherit its environment, so the address has to be set before
        // start(), when the daemon has not printed it yet.
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", listen);
        m_daemon.setProcessEnvironment(environment);
    }
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    tieToTestProcess(m_daemon);
    // With --nofork the daemon stays the direct child, so stopProcess reaches it and not a parent
    // that has already exited. The address goes to descriptor 1, the output read below.
    m_daemon.start("dbus-daemon", {"--config-file=" + config, "--print-address=1", "--nofork"});
    if (!m_daemon.waitForStarted(startTimeoutMs))
        throw std::runtime_error("dbus-daemon did not start");
    // Data may arrive in pieces, so this waits for a whole line and not just for the first bytes.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(startTimeoutMs)) {
            stopProcess(m_daemon);
            throw std::runtime_error("dbus-daemon printed no address");
        }
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    stopProcess(m_daemon);
}

bool PrivateBus::waitForName(const QString& name) const {
    return waitForOwner(name, true);
}

bool PrivateBus::waitForNameGone(const QString& name) const {
    return waitForOwner(name, false);
}

// Polls every 20 ms, up to 500 times, until the name's state equals `owned`. If the connection
// cannot be made the loop never runs and the result is false, also when waiting for a name to go.
bool PrivateBus::waitForOwner(const QString& name, bool owned) const {
    const QString connectionName = "probe-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool found = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, connectionName);
        for (int waited = 0; bus.isConnected() && waited < startTimeoutMs; waited += 20) {
            if (bus.interface()->isServiceRegistered(name) == owned) {
                found = true;
                break;
            }
            QThread::msleep(20);
        }
    }
    // The handle has gone out of scope by now; Qt closes a connection only once no handle refers
    // to it.
    QDBusConnection::disconnectFromBus(connectionName);
    return found;
}

void tieToTestProcess(QProcess& process) {
    // Runs in the child between fork and exec, so it does no more than one system call; the
    // setting survives the exec. Linux ties the signal to the thread that started the child, so
    // that thread should live as long as the child is needed.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Returns at once for a child that never started or has ended, so constructors and destructors can
// both call it. Otherwise it blocks for up to about 6 s, 3 s after each signal.
void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

void ensureCoreApplication() {
    // QCoreApplication keeps referring to argc and argv for its whole life, so they must be static
    // and not locals of this call.
    static int argc = 1;
    static char name[] = "quiventra-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives until the process ends
}

} // namespace quiventra::test
