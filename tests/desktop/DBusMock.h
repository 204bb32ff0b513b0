#pragma once

#include "tests/support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QVariantList>

namespace quiventra::test {

// One python3-dbusmock process on a private bus standing in for the system or the session bus:
// either one of its templates, or a plain mock object owning a name.
class DBusMock {
public:
    enum class Bus { system, session };

    static DBusMock withTemplate(const PrivateBus& bus, Bus kind, const QString& templateName,
                                 const QString& busName);
    static DBusMock plainObject(const PrivateBus& bus, const QString& busName, const QString& path,
                                const QString& interface);

    DBusMock(DBusMock&&) = default;
    ~DBusMock();

    // A method of the mock's control interface on one of its objects; throws when it fails.
    QDBusMessage call(const QString& path, const QString& method, const QVariantList& arguments) const;
    void emitSignal(const QString& path, const QString& interface, const QString& name,
                    const QString& signature, const QVariantList& arguments) const;

private:
    DBusMock(const PrivateBus& bus, Bus kind, const QStringList& arguments, const QString& busName);

    QString m_busName;
    std::unique_ptr<QProcess> m_process;
    QString m_connectionName;
};

} // namespace quiventra::test
