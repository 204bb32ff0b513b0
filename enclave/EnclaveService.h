#pragma once

#include "EnclaveKeyFolder.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QSet>
#include <optional>

namespace quiventra {

// The helper's object on the bus (see QuiventraKit/platform/EnclaveProtocol.h). Every caller is
// known by the uid the bus reports for its connection; nothing in a message names a user. An
// agreement waits for Polkit without holding up other callers; while one user's prompt is open,
// further agreements of that user are refused, so no program queues prompts behind another's.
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
    // The caller's uid as the bus daemon reports it; answers the call with an error when unknown.
    std::optional<uid_t> callerUser();
    // Asks Polkit whether the caller of request may unlock, with user's prompt marked open until
    // Polkit answers.
    void checkAuthorization(const QDBusMessage& request, uid_t user, const QByteArray& handle,
                            const QByteArray& peerPublicKey);
    void agree(const QDBusMessage& request, uid_t user, const QByteArray& handle,
               const QByteArray& peerPublicKey);

    QDBusConnection m_bus;
    EnclaveKeyFolder m_folder;
    QString m_actionId;
    QSet<uid_t> m_prompting; // users whose prompt is open
};

} // namespace quiventra
