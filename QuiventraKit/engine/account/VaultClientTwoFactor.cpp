// Two-factor sign-in: starting the setup, turning it on and off. Turning it on or off proves the
// master password on the device first and sends only the derived authentication key, whose text
// goes with the request: no key waits for the reply.
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultError.h"

namespace quiventra {

QCoro::Task<TwoFactorSetup> VaultClient::setupTwoFactor() {
    const ActiveSession session = requireSession();
    QCoro::Task<TwoFactorSetup> request = authorized<TwoFactorSetup>(
        RequestScope::confirm, [&] { return serverClient().twoFactorSetup(session.token); });
    co_return co_await request;
}

QCoro::Task<QStringList> VaultClient::enableTwoFactor(QString code, QString password) {
    const ActiveSession session = requireSession();
    QCoro::Task<QString> proving = provePassword(std::move(password), session);
    QString authKey = co_await proving;
    const QString trimmed = code.trimmed();
    QCoro::Task<QStringList> request = authorized<QStringList>(RequestScope::confirm, [&] {
        return serverClient().twoFactorEnable(session.token, trimmed, std::move(authKey));
    });
    QStringList recoveryCodes = co_await request;
    recordTwoFactor(true, session);
    co_return recoveryCodes; // also when the vault locked meanwhile: the server has switched it on
}

QCoro::Task<> VaultClient::disableTwoFactor(QString password, QString code) {
    const ActiveSession session = requireSession();
    QCoro::Task<QString> proving = provePassword(std::move(password), session);
    QString authKey = co_await proving;
    const QString trimmed = code.trimmed();
    QCoro::Task<> request = authorized<void>(RequestScope::confirm, [&] {
        return serverClient().twoFactorDisable(session.token, std::move(authKey), trimmed);
    });
    co_await request;
    recordTwoFactor(false, session);
}

void VaultClient::recordTwoFactor(bool enabled, const ActiveSession& session) {
    // After a wipe the flag waits for the next sync, which reads it from the server: the account
    // signed in by now may be another one, or another session of this one.
    if (!isCurrent(session) || !m_cache)
        return;
    m_cache->account.twoFactorEnabled = enabled;
    assign(m_account, std::optional<Account>(m_cache->account), &VaultClient::accountChanged);
    saveCache();
}

} // namespace quiventra
