#pragma once

#include "tests/support/PrivateBus.h"

#include <QDBusConnection>
#include <QStringList>

namespace quiventra::test {

// python3-dbusmock's polkitd template on a private bus standing in for the system bus. Every
// check is refused until allowed; knownActions() feeds EnumerateActions, which the template lacks,
// as the mock's CancelCheckAuthorization, which only records the id, stands in for the real one.
// With a service folder the bus starts the services described there (see PrivateBus).
class PolkitMock {
public:
    explicit PolkitMock(const QString& serviceDirectory = {});
    ~PolkitMock();
    PolkitMock(const PolkitMock&) = delete;
    PolkitMock& operator=(const PolkitMock&) = delete;

    // A connection to the mock's bus for the code under test.
    QDBusConnection connection() const { return QDBusConnection(m_connectionName); }
    const PrivateBus& bus() const { return m_bus; }

    void setKnownActions(const QStringList& actionIds);
    void setAllowed(const QStringList& actionIds);
    // Every check answers as Polkit does when the user closes the authentication dialog.
    void dismissEveryCheck();
    // Checks from now on stay unanswered, as while the user looks at the dialog, until released;
    // then each gets the answer it would have had.
    void holdChecks();
    // Waits (briefly) until a check is held; false when none came in time.
    bool waitForHeldCheck() const;
    void releaseHeldChecks();

    struct Check {
        QString subjectKind;
        QString subjectName;
        QString actionId;
        QMap<QString, QString> details;
        uint flags = 0;
        QString cancellationId;
    };
    // The CheckAuthorization calls the mock answered, oldest first.
    QList<Check> checks() const;
    // The ids of the CancelCheckAuthorization calls, oldest first.
    QStringList cancellations() const;

private:
    QDBusMessage callMock(const QString& method, const QVariantList& arguments) const;
    // The arguments of each call of the method the mock answered, oldest first.
    QList<QVariantList> callsOf(const QString& method) const;

    PrivateBus m_bus;
    QProcess m_daemon;
    QString m_connectionName;
};

} // namespace quiventra::test
