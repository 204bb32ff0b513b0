#pragma once

#include "QuiventraKit/security/SecureEnclave.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>
#include <mutex>
#include <optional>

namespace quiventra {

// The enclave helper (quiventra-enclave) on the system bus: it keeps the private keys as a user
// of its own, out of every user program's reach, per calling user, and agrees a secret only after
// Polkit authorised the calling process for our unlock action. Available while the helper's name
// is on the bus or can be started by activation. The bus is connected on first use, on whichever
// thread that is. Calls block: an agreement waits for the user at the Polkit prompt, until the
// program ends (PromptWait), when it gives up with systemCancel.
class DBusSecureEnclave final : public SecureEnclave {
public:
    explicit DBusSecureEnclave(std::function<QDBusConnection()> connect);

    bool isAvailable() const override;
    CreatedKey createKey() override;
    void deleteKey(QByteArrayView dataRepresentation) override;
    SecretBytes sharedSecret(QByteArrayView dataRepresentation, QByteArrayView peerPublicKey,
                             const QString& reason) const override;

    // How a failed call reads as an enclave error.
    static SecureEnclaveError errorFor(const QDBusMessage& reply);

private:
    const QDBusConnection& bus() const;
    enum class Wait { forTheHelper, forTheUser };
    QDBusMessage call(const QString& method, const QVariantList& arguments,
                      Wait wait = Wait::forTheHelper) const;

    std::function<QDBusConnection()> m_connect;
    mutable std::once_flag m_connected;
    mutable std::optional<QDBusConnection> m_bus;
};

} // namespace quiventra
