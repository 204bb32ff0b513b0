#pragma once

#include "QuiventraKit/security/InfoDictionary.h"
#include "QuiventraKit/security/Keychain.h"
#include "QuiventraKit/security/SessionTokenStore.h"

#include <memory>

namespace quiventra {

// Tokens as keyring items under the application's private access group. Without a group the
// store is switched off: it loads nothing and saves nothing. Every keyring call is awaited on the
// keyring's own thread, so the caller's thread goes on while the keyring asks the user.
class KeychainSessionTokenStore final : public SessionTokenStore {
public:
    static inline const QString defaultService = QStringLiteral("com.morvanex.quiventra.session");
    static inline const QString accessGroupInfoKey = QStringLiteral("QuiventraPrivateKeychainAccessGroup");

    static std::optional<QString> privateAccessGroupFromBundle(const InfoDictionary& bundle);

    // mainBundle supplies the shared group under which earlier builds kept tokens.
    KeychainSessionTokenStore(QString service, std::optional<QString> accessGroup,
                              std::shared_ptr<Keychain> keychain, const InfoDictionary& mainBundle);

    const QString& service() const { return m_service; }
    const std::optional<QString>& accessGroup() const { return m_accessGroup; }

    QCoro::Task<std::optional<QString>> load(QString account) const override;
    QCoro::Task<bool> save(QString token, QString account) override;
    QCoro::Task<> remove(QString account) override;

private:
    // The item under the private group; none without one.
    std::optional<Keychain::Query> query(const QString& account) const;
    // A token left under the shared group, which save and remove delete so that it is never read
    // again; none when there is no shared group or it is the private one.
    std::optional<Keychain::Query> legacyQuery(const QString& account) const;

    QString m_service;
    std::optional<QString> m_accessGroup;
    std::shared_ptr<Keychain> m_keychain;
    InfoDictionary m_mainBundle;
};

} // namespace quiventra
