/*
 * Turns logind's D-Bus signals into lockedOrAsleep() and awake(). The constructor subscribes to
 * sleep at once and asks for the session's path; when the reply arrives, watchSession() subscribes
 * to that session's own signals. Until then, or if the lookup fails, only sleep and waking are
 * reported. Without a bus connection nothing is ever reported.
 */
#include "App/desktop/LogindEvents.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace quiventra {

namespace {

const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");

} // namespace

LogindEvents::LogindEvents(QDBusConnection systemBus, QObject* parent)
    : DeviceEventSource(parent), m_bus(std::move(systemBus)) {
    if (!m_bus.isConnected())
        return;
    m_bus.connect(service, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                  SLOT(prepareForSleep(bool)));
    // "auto" names the caller's own session, or else the user's graphical one.
    QDBusMessage lookup =
        QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetSession"));
    lookup << QStringLiteral("auto");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(lookup), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (reply.isValid())
            watchSession(reply.value().path());
        // Deleted later because the watcher is still emitting the signal that runs this code.
        call->deleteLater();
    });
}

void LogindEvents::watchSession(const QString& path) {
    m_bus.connect(service, path, sessionInterface, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
    m_bus.connect(service, path, sessionInterface, QStringLiteral("Unlock"), this, SLOT(sessionUnlocked()));
    // The list matches the signal's first argument, so changes to the object's other interfaces
    // are not delivered.
    m_bus.connect(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("PropertiesChanged"), {sessionInterface}, QString(), this,
                  SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    m_sessionPath = path;
}

void LogindEvents::prepareForSleep(bool starting) {
    if (starting)
        emit lockedOrAsleep();
    else
        emit awake();
}

void LogindEvents::sessionLocked() {
    emit lockedOrAsleep();
}

void LogindEvents::sessionUnlocked() {
    emit awake();
}

void LogindEvents::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                            const QStringList&) {
    // A change that leaves Active out must stop here: the missing value would read as false and be
    // reported as a lock.
    if (interface != sessionInterface || !changed.contains(QStringLiteral("Active")))
        return;
    if (changed.value(QStringLiteral("Active")).toBool())
        emit awake();
    else
        emit lockedOrAsleep();
}

} // namespace quiventra
