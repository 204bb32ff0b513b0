/*
 * Supplies the built-in server addresses and lets the client change server while it is logged out.
 * Changing it drops what belonged to the old server: the cached sign-up policy and a pending email
 * confirmation, whose token is signed out there.
 */
#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/ServerAddress.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"

#ifndef QUIVENTRA_PRODUCTION_SERVER_URL
// Only a fallback: a build that defines the macro itself replaces this loopback address.
#define QUIVENTRA_PRODUCTION_SERVER_URL "http://127.0.0.1:8686"
#endif

namespace quiventra {

const QUrl& VaultClient::productionServerURL() {
    static const QUrl url(QStringLiteral(QUIVENTRA_PRODUCTION_SERVER_URL));
    return url;
}

const QUrl& VaultClient::developmentServerURL() {
    static const QUrl url(QStringLiteral("http://localhost:8686"));
    return url;
}

const QUrl& VaultClient::defaultServerURL() {
    return productionServerURL();
}

void VaultClient::setServerURL(const QUrl& url) {
    if (m_state != State::loggedOut)
        throw VaultError(VaultError::Code::notLoggedIn);
    if (!ServerAddress::isAllowedServerURL(url, allowsInsecureLANServers))
        throw VaultError(VaultError::Code::invalidServerURL);
    // Choosing the address already in use changes nothing, so a cached policy and a pending
    // confirmation survive it.
    if (url == m_serverURL)
        return;
    assign(m_signupPolicyCache, std::nullopt, &VaultClient::signupPolicyCacheChanged);
    if (const std::optional<QString> token = takeVerification()) {
        // Built before the address changes: the token belongs to the old server.
        APIClient oldServer(m_serverURL, m_configuration.session);
        signOutQuietly(std::move(oldServer), *token);
    }
    assign(m_serverURL, url, &VaultClient::serverURLChanged);
}

} // namespace quiventra
