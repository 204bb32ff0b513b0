/*
 * Runs a gnome-keyring-daemon on a session bus that all fixtures of the process share.
 * sessionBus() starts the bus once and puts its address into the environment; each constructor
 * then drops libsecret's cached service and, if a keyring is wanted, starts a daemon with fresh
 * folders and waits until it owns its bus name. The destructor ends the daemon and waits for the
 * name to go, so fixtures can follow one another but not overlap.
 */
#include "tests/support/GnomeKeyring.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace quiventra::test {
namespace {

// The order of construction and destruction counts here: the bus member is up before the
// constructor reads its address, and the destructor's body runs while the bus still exists.
struct SessionBus {
    PrivateBus bus;
    SessionBus() { qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8()); }
    ~SessionBus() { prepareSessionBusShutdown(); }
};

} // namespace

const PrivateBus& GnomeKeyring::sessionBus() {
    static SessionBus shared;
    return shared.bus;
}

GnomeKeyring::GnomeKeyring(bool withKeyring) {
    ensureCoreApplication();
    const PrivateBus& bus = sessionBus();
    resetSecretServiceConnection();
    if (!withKeyring)
        return;

    const QString home = m_dir.filePath("home");
    const QString runtime = m_dir.filePath("runtime");
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The daemon's control socket goes into its runtime folder, named through a descriptor that the
    // daemon inherits: a socket's address has room for that under a temporary directory of any length.
    constexpr int runtimeDescriptor = 99;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_RUNTIME_DIR", QStringLiteral("/proc/self/fd/%1").arg(runtimeDescriptor));
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    environment.remove("DISPLAY");
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setStandardOutputFile(QProcess::nullDevice());
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    // --foreground keeps it our child, so it cannot outlive the test, which it does not survive.
    const QByteArray runtimePath = QFile::encodeName(runtime);
    // Runs in the child between fork and exec, so the path is encoded beforehand. The descriptor
    // is opened without O_CLOEXEC and survives the exec. If open happens to return 99 itself, it
    // must be neither copied nor closed.
    m_daemon.setChildProcessModifier([runtimePath] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int opened = ::open(runtimePath.constData(), O_PATH | O_DIRECTORY);
        if (opened >= 0 && opened != runtimeDescriptor) {
            ::dup2(opened, runtimeDescriptor);
            ::close(opened);
        }
    });
    m_daemon.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    if (!m_daemon.waitForStarted(10000))
        throw std::runtime_error("gnome-keyring-daemon did not start");
    m_daemon.write("PASS");
    m_daemon.waitForBytesWritten(10000); // no event loop runs here to flush it
    // With --unlock the daemon reads the password from its standard input; closing the channel
    // marks the end of it.
    m_daemon.closeWriteChannel();
    if (!bus.waitForName("org.freedesktop.secrets")) {
        // The destructor does not run after a throw here, so the daemon is ended first.
        stopProcess(m_daemon);
        throw std::runtime_error("gnome-keyring-daemon did not take org.freedesktop.secrets");
    }
}

// Uses a named connection of its own, apart from the shared one. The inner block destroys the
// QDBusConnection object before the name is disconnected, as Qt requires.
void GnomeKeyring::lockLogin() const {
    const QString name = QStringLiteral("keyring-lock");
    {
        QDBusConnection bus = QDBusConnection::connectToBus(sessionBus().address(), name);
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock");
        call << QVariant::fromValue(
            QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/collection/login")});
        const QDBusMessage reply = bus.call(call);
        if (reply.type() != QDBusMessage::ReplyMessage)
            throw std::runtime_error(("cannot lock the keyring: " + reply.errorMessage()).toStdString());
    }
    QDBusConnection::disconnectFromBus(name);
}

GnomeKeyring::~GnomeKeyring() {
    resetSecretServiceConnection();
    // Without a keyring there is neither a process to end nor a name to wait for.
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    stopProcess(m_daemon);
    // The next keyring on this bus must find the name free.
    sessionBus().waitForNameGone("org.freedesktop.secrets");
}

} // namespace quiventra::test
