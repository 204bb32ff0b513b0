#pragma once

#include "EnclaveKeyFolder.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <optional>

namespace quiventra {

// The helper's object on the bus (see QuiventraKit/platform/EnclaveProtocol.h). Every caller is
// known by the uid the bus reports for its connection; nothing in a message names a user. An
// agreement waits for Polkit without holding up other callers.
class EnclaveService : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    // Serves on bus, where Polkit is asked too.
    EnclaveService(QDBusConnection bus, EnclaveKeyFolder folder, QString actionId);

public slots:
    Q_SCRIPTABLE QByteArray CreateKey(QByteArray& publicKey);
    Q_SCRIPTABLE QByteArray AgreeSecret(const QByteArray& handle, const QByteArray& peerPublicKey,
                                        const QString& reason);
    Q_SCRIPTABLE void DeleteKey(const QByteArray& handle);

private:
    // The caller's uid as the bus daemon reports it; answers the call with an error when unknown.
    std::optional<uid_t> callerUser();
    // Asks Polkit whether the caller of request may unlock; withMessage puts the reason in the
    // dialog, which Polkit allows only some callers (then it is asked once more without).
    void checkAuthorization(const QDBusMessage& request, uid_t user, const QByteArray& handle,
                            const QByteArray& peerPublicKey, const QString& reason, bool withMessage);
    void agree(const QDBusMessage& request, uid_t user, const QByteArray& handle,
               const QByteArray& peerPublicKey);

    QDBusConnection m_bus;
    EnclaveKeyFolder m_folder;
    QString m_actionId;
};

} // namespace quiventra
