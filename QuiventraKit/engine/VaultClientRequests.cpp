/*
 * Gives the engine's server operations their common ground: a check that a session is usable, API
 * clients for the current server, vault key lookup, and the translation of refused requests into
 * engine errors. requireSession pairs the token with the generation it was read under, so that
 * after a request failAuthorized can tell a session that is still current from one that has since
 * changed.
 */
#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultError.h"

namespace quiventra {

VaultClient::ActiveSession VaultClient::requireSession() const {
    // The order decides which error is reported: a locked vault in offline mode gives locked, and
    // sessionEnded is reached only when the vault is unlocked, online use is allowed and the token
    // is missing.
    if (m_state == State::loggedOut)
        throw VaultError(VaultError::Code::notLoggedIn);
    if (m_state != State::unlocked || m_vaultKey.isEmpty())
        throw VaultError(VaultError::Code::locked);
    if (m_configuration.offlineOnly)
        throw VaultError(VaultError::Code::offlineOnly);
    if (!m_token)
        throw VaultError(VaultError::Code::sessionEnded);
    return ActiveSession{*m_token, m_generation};
}

APIClient VaultClient::serverClient() const {
    return APIClient(m_serverURL, m_configuration.session);
}

APIClient VaultClient::sessionClient() const {
    APIClient client = serverClient();
    client.setCancellation(m_sessionRequests);
    return client;
}

// The pointer leads into this client's own key storage, so it must not be kept across a lock or a
// change of keys. Null means no key is held.
const SecretBytes* VaultClient::key(const QString& vaultID) const {
    if (vaultID == Vault::defaultID())
        return m_vaultKey.isEmpty() ? nullptr : &m_vaultKey;
    const auto entry = m_vaultKeys.find(vaultID);
    return entry == m_vaultKeys.end() ? nullptr : &entry->second;
}

const SecretBytes& VaultClient::vaultKey(const QString& vaultID) const {
    const SecretBytes* found = key(vaultID);
    if (!found)
        throw VaultError(VaultError::Code::unknownVault);
    return *found;
}

// Leaves by throwing on every path.
void VaultClient::failAuthorized(const APIError& error, RequestScope scope, qint64 generation) {
    if (error.isUnauthorized()) {
        // A lock, logout or sign-out during the request already acted; only a live session is ended.
        if (unchangedSince(generation) && m_state != State::loggedOut) {
            clearLocalData();
            assign(m_signedOutMessage,
                   std::optional<QString>(QStringLiteral(
                       "You were signed out because this device's session ended (it was signed out from "
                       "another device, or the master password was changed). Sign in again.")),
                   &VaultClient::signedOutMessageChanged);
        }
        throw VaultError(VaultError::Code::sessionEnded);
    }
    if (error.isInvalidPassword())
        throw VaultError(VaultError::Code::wrongPassword);
    noteBackoff(error, scope);
    throw error;
}

void VaultClient::respectBackoff(RequestScope scope) {
    m_backoff.respect(scope, m_configuration.offlineOnly);
}

void VaultClient::noteBackoff(const APIError& error, RequestScope scope) {
    m_backoff.note(error, scope);
}

} // namespace quiventra
