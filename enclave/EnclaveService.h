#pragma once

#include "EnclaveKeyFolder.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <optional>

namespace quiventra {

// The helper's object on the bus (see QuiventraKit/platform/EnclaveProtocol.h). Every caller is
// known by the uid the bus reports for its connection; nothing in a message names a user. An
// agreement waits for Polkit without holding up other callers; while one user's prompt is open,
// further agreements of that user are refused, so no program queues prompts behind another's. A
// caller that leaves the bus while its prompt is open gives it up: Polkit is told to close it and
// the user may ask again at once. At the cap a new key takes the place of the user's key used
// least recently.
class EnclaveService : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    // Serves on bus, where Polkit is asked too.
    EnclaveService(QDBusConnection bus, EnclaveKeyFolder folder, QString actionId);

public slots:
    Q_SCRIPTABLE QByteArray CreateKey(QByteArray& publicKey);
    // unused: see EnclaveProtocol; the prompt's text is the unlock action's own.
    Q_SCRIPTABLE QByteArray AgreeSecret(const QByteArray& handle, const QByteArray& peerPublicKey,
                                        const QString& unused);
    Q_SCRIPTABLE void DeleteKey(const QByteArray& handle);

private:
    // An agreement waiting for Polkit's answer; a user has one at most.
    struct Check {
        QDBusMessage request;
        QString cancellationId;
        QByteArray handle;
        QByteArray peerPublicKey;
    };

    // The caller's uid as the bus daemon reports it; answers the call with an error when unknown.
    std::optional<uid_t> callerUser();
    // Asks Polkit whether the caller of request may unlock, holding the user's prompt until Polkit
    // answers or the caller leaves.
    void checkAuthorization(const QDBusMessage& request, uid_t user, const QByteArray& handle,
                            const QByteArray& peerPublicKey);
    // Polkit's answer to the check of that id; ignored once the check was given up.
    void answered(uid_t user, const QString& cancellationId, const QDBusMessage& reply);
    // Gives up the user's open check: Polkit closes its dialog, the user's prompt is free.
    void cancel(uid_t user);
    void callerLeft(const QString& busName);
    void agree(const QDBusMessage& request, uid_t user, const QByteArray& handle,
               const QByteArray& peerPublicKey);
    // Clears what the bus library keeps of the messages sent so far, once they are written.
    void scrubOnceSent();

    QDBusConnection m_bus;
    EnclaveKeyFolder m_folder;
    QString m_actionId;
    QHash<uid_t, Check> m_checks;
    QDBusServiceWatcher m_callers; // the callers of m_checks
    quint64 m_checksStarted = 0;
};

} // namespace quiventra
