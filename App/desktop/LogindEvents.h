#pragma once

#include "App/desktop/DeviceEventSource.h"

#include <QDBusConnection>
#include <QString>

namespace quiventra {

// logind on the system bus: the system's PrepareForSleep, and the Lock and Unlock requests and the
// Active property of this program's own session (a switch to another user makes it inactive).
class LogindEvents : public DeviceEventSource {
    Q_OBJECT

public:
    static constexpr const char* service = "org.freedesktop.login1";

    // Starts listening at once; the session is looked up without blocking.
    explicit LogindEvents(QDBusConnection systemBus, QObject* parent = nullptr);

    // The object path of the session being watched, once it was found.
    const QString& sessionPath() const { return m_sessionPath; }

private slots:
    void prepareForSleep(bool starting);
    void sessionLocked();
    void sessionUnlocked();
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);

private:
    void watchSession(const QString& path);

    QDBusConnection m_bus;
    QString m_sessionPath;
};

} // namespace quiventra
