/*
 * Starts dbusmock as a child on the fixture's own bus, then steers it through the mock's control
 * interface and reads back the calls it logged. Setup runs in a fixed order: bus, daemon, the wait
 * for the Polkit name, a named connection, then the methods added by hand. Control calls and log
 * queries pass through callMock, which blocks and turns an error reply into an exception. The log
 * readers share callsOf for the raw argument lists and unwrap for the single values.
 */
#include "tests/support/PolkitMock.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>
#include <stdexcept>

namespace quiventra::test {
namespace {
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString authorityInterface = QStringLiteral("org.freedesktop.PolicyKit1.Authority");
// Logged arguments may come inside a D-Bus variant; this takes off one such layer and passes a
// plain value through unchanged, so callers can treat both alike.
QVariant unwrap(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PolkitMock::PolkitMock(const QString& serviceDirectory) : m_bus(serviceDirectory) {
    ensureCoreApplication();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The mock runs with --system and so looks for the system bus; this variable leads it to the
    // private bus instead of the machine's own.
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address());
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setStandardOutputFile(QProcess::nullDevice());
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    // Debian's python3-dbusmock lives in the system interpreter.
    tieToTestProcess(m_daemon);
    m_daemon.start("/usr/bin/python3", {"-m", "dbusmock", "--system", "--template", "polkitd"});
    // A started process does not own its bus name yet, so both waits are needed before the first
    // call. The child is stopped here because the destructor does not run when a constructor
    // throws.
    if (!m_daemon.waitForStarted(10000) || !m_bus.waitForName("org.freedesktop.PolicyKit1")) {
        stopProcess(m_daemon);
        throw std::runtime_error("the polkitd mock did not start");
    }
    // Qt keeps connections in a process-wide table by name, so a fresh id keeps two mocks in one
    // process from sharing a connection.
    m_connectionName = "polkit-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDBusConnection::connectToBus(m_bus.address(), m_connectionName).isConnected())
        throw std::runtime_error("cannot connect to the polkitd mock's bus");
    // An empty list still defines EnumerateActions, so a caller gets an empty answer instead of an
    // unknown-method error.
    setKnownActions({});
    callMock("AddMethod", {authorityInterface, "CancelCheckAuthorization", "s", "", ""});
}

PolkitMock::~PolkitMock() {
    QDBusConnection::disconnectFromBus(m_connectionName);
    stopProcess(m_daemon);
}

// The service and the object path are Polkit's own; only the interface differs, which sends the
// call to the mock's controls and not to the mocked methods.
QDBusMessage PolkitMock::callMock(const QString& method, const QVariantList& arguments) const {
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority", mockInterface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = connection().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error(("polkitd mock: " + method + ": " + reply.errorMessage()).toStdString());
    return reply;
}

QList<QVariantList> PolkitMock::callsOf(const QString& method) const {
    const QDBusMessage reply = callMock("GetMethodCalls", {method});
    QList<QVariantList> result;
    // a(tav): time and arguments of each call.
    const QDBusArgument calls = reply.arguments().value(0).value<QDBusArgument>();
    calls.beginArray();
    while (!calls.atEnd()) {
        // The argument is read as a cursor, so the time has to be taken out, though unused, to
        // reach the arguments behind it.
        qulonglong time = 0;
        QVariantList arguments;
        calls.beginStructure();
        calls >> time >> arguments;
        calls.endStructure();
        result << arguments;
    }
    calls.endArray();
    return result;
}

QList<PolkitMock::Check> PolkitMock::checks() const {
    QList<Check> result;
    for (const QVariantList& arguments : callsOf(QStringLiteral("CheckAuthorization"))) {
        Check check;
        // The subject (sa{sv}), the action id, the details, the flags, the cancellation id.
        const QDBusArgument subject = unwrap(arguments.value(0)).value<QDBusArgument>();
        QVariantMap details;
        subject.beginStructure();
        subject >> check.subjectKind >> details;
        subject.endStructure();
        // A subject without a "name" detail leaves subjectName empty; value() likewise gives an
        // empty or zero field for an argument that is absent.
        check.subjectName = details.value("name").toString();
        check.actionId = unwrap(arguments.value(1)).toString();
        const QDBusArgument checkDetails = unwrap(arguments.value(2)).value<QDBusArgument>();
        checkDetails >> check.details;
        check.flags = unwrap(arguments.value(3)).toUInt();
        check.cancellationId = unwrap(arguments.value(4)).toString();
        result << check;
    }
    return result;
}

QStringList PolkitMock::cancellations() const {
    QStringList ids;
    for (const QVariantList& arguments : callsOf(QStringLiteral("CancelCheckAuthorization")))
        ids << unwrap(arguments.value(0)).toString();
    return ids;
}

// Builds the Python body of the mocked method, one tuple per action. Ids a.x and a.y give "ret =
// dbus.Array([('a.x', ...), ('a.y', ...)], signature=...)". The signature is spelled out because
// an empty array has no element to infer a type from. Ids land inside single quotes as they are,
// so they must hold no quote or backslash.
void PolkitMock::setKnownActions(const QStringList& actionIds) {
    QStringList rows;
    for (const QString& id : actionIds)
        rows << QStringLiteral("('%1', 'Unlock', 'Unlock the vault', 'Quiventra', '', '', 0, 0, 2, {})")
                    .arg(id);
    const QString code = "ret = dbus.Array([" + rows.join(", ") + "], signature='(ssssssuuua{ss})')";
    callMock("AddMethod", {authorityInterface, "EnumerateActions", "s", "a(ssssssuuua{ss})", code});
}

void PolkitMock::setAllowed(const QStringList& actionIds) {
    // The whole list travels as one string-array argument, not as one argument per id.
    callMock("SetAllowed", {actionIds});
}

void PolkitMock::holdChecks() {
    callMock("SimulateHang", {true});
}

bool PolkitMock::waitForHeldCheck() const {
    // Asks up to 500 times, 20 ms apart, so about 10 s plus the time of the calls. The thread's
    // event loop does not run meanwhile, so the check must not depend on it to be sent.
    for (int waited = 0; waited < 10000; waited += 20) {
        if (callMock("HaveHangingCalls", {}).arguments().value(0).toBool())
            return true;
        QThread::msleep(20);
    }
    return false;
}

void PolkitMock::releaseHeldChecks() {
    // Holding ends first: in the opposite order, a check arriving between the two calls would be
    // held with nothing left to release it.
    callMock("SimulateHang", {false});
    callMock("ReleaseHangingCalls", {});
}

// Replaces the method's body with a fixed reply: not authorized, no challenge, and the dismissed
// detail. The allowed list no longer matters afterwards, and nothing in this class puts the
// template's method back.
void PolkitMock::dismissEveryCheck() {
    callMock("AddMethod", {authorityInterface, "CheckAuthorization", "(sa{sv})sa{ss}us", "(bba{ss})",
                           "ret = (False, False, {'polkit.dismissed': 'true'})"});
}

} // namespace quiventra::test
