/*
 * Runs a python3-dbusmock process on a private bus and talks to its control interface over a
 * connection of its own. Both factories only put together the arguments; the constructor starts
 * the process, waits for its bus name and connects, or throws, so a finished object can be called
 * at once. Signals go out through the same call() as other requests, and the destructor gives up
 * the connection before it stops the process.
 */
#include "DBusMock.h"

#include <QDBusVariant>
#include <QProcessEnvironment>
#include <QUuid>
#include <stdexcept>

namespace quiventra::test {

// The flag picks the bus dbusmock joins, and the constructor redirects the address variable of the
// same kind, so the two have to agree.
DBusMock DBusMock::withTemplate(const PrivateBus& bus, Bus kind, const QString& templateName,
                                const QString& busName) {
    return DBusMock(bus, kind, {kind == Bus::system ? "--system" : "--session", "--template", templateName},
                    busName);
}

DBusMock DBusMock::plainObject(const PrivateBus& bus, const QString& busName, const QString& path,
                               const QString& interface) {
    return DBusMock(bus, Bus::session, {"--session", busName, path, interface}, busName);
}

// busName has to be the name the mock will take, since the constructor waits for exactly that one.
DBusMock::DBusMock(const PrivateBus& bus, Bus kind, const QStringList& arguments, const QString& busName)
    : m_busName(busName), m_process(std::make_unique<QProcess>()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kind == Bus::system ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS",
                       bus.address());
    m_process->setProcessEnvironment(environment);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    tieToTestProcess(*m_process);
    // Debian's python3-dbusmock lives in the system interpreter.
    m_process->start("/usr/bin/python3", QStringList{"-m", "dbusmock"} + arguments);
    // A started process is not enough: the mock can be reached only once it owns its name.
    if (!m_process->waitForStarted(10000) || !bus.waitForName(busName)) {
        // The destructor does not run when a constructor throws, so the process is stopped here.
        stopProcess(*m_process);
        throw std::runtime_error(("the dbusmock of " + busName + " did not start").toStdString());
    }
    // Qt keeps connections in one table by name for the whole process, so each mock needs a name
    // of its own.
    m_connectionName = "mock-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDBusConnection::connectToBus(bus.address(), m_connectionName).isConnected())
        throw std::runtime_error("cannot connect to the mock's bus");
}

DBusMock::~DBusMock() {
    // A moved-from mock has no process left; the connection and the process now belong to the new
    // owner.
    if (!m_process)
        return;
    QDBusConnection::disconnectFromBus(m_connectionName);
    stopProcess(*m_process);
}

QDBusMessage DBusMock::call(const QString& path, const QString& method, const QVariantList& arguments) const {
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_busName, path, QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(arguments);
    // Blocks until the reply comes; an error or a timeout gives another message type and throws
    // below.
    const QDBusMessage reply = QDBusConnection(m_connectionName).call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error(("dbusmock: " + method + ": " + reply.errorMessage()).toStdString());
    return reply;
}

void DBusMock::emitSignal(const QString& path, const QString& interface, const QString& name,
                          const QString& signature, const QVariantList& arguments) const {
    QVariantList wrapped;
    // Each argument becomes a D-Bus variant, so values of different types fit in one array.
    for (const QVariant& argument : arguments)
        wrapped << QVariant::fromValue(QDBusVariant(argument));
    call(path, "EmitSignal", {interface, name, signature, wrapped});
}

} // namespace quiventra::test
