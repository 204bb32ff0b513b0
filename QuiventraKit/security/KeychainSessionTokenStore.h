#pragma once

#include "QuiventraKit/security/InfoDictionary.h"
#include "QuiventraKit/security/Keychain.h"
#include "QuiventraKit/security/SessionTokenStore.h"

#include <memory>

namespace quiventra {

// Tokens as keyring items under the application's private access group. Without a group the
// store is switched off: it loads nothing and saves nothing.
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

    std::optional<QString> load(const QString& account) const override;
    bool save(const QString& token, const QString& account) override;
    void remove(const QString& account) override;

private:
    Keychain::Query query(const QString& account) const;
    // Deletes a token left under the shared group, so that it is never read again.
    void removeLegacyItem(const QString& account);

    QString m_service;
    std::optional<QString> m_accessGroup;
    std::shared_ptr<Keychain> m_keychain;
    InfoDictionary m_mainBundle;
};

} // namespace quiventra
