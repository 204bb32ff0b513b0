/*
 * Keeps the vault key in the biometric key store under the account's id and mirrors its presence
 * in one flag. Storing needs an unlocked engine that holds the key, while removing needs only an
 * account and does not ask for an unlocked state.
 */
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/security/BiometricKeyStore.h"

namespace quiventra {

BiometricAvailability VaultClient::biometricAvailability() const {
    return m_configuration.biometrics->availability();
}

bool VaultClient::canOfferBiometricUnlock() const {
    return biometricAvailability().isAvailable() && m_configuration.biometrics->canStoreKeys();
}

void VaultClient::refreshBiometricState() {
    // Without an account there is no id to look up, so the flag becomes false.
    const bool hasKey = m_account && m_configuration.biometrics->hasKey(m_account->id);
    assign(m_isBiometricUnlockEnabled, hasKey, &VaultClient::isBiometricUnlockEnabledChanged);
}

void VaultClient::enableBiometricUnlock() {
    if (m_configuration.offlineOnly)
        throw VaultError(VaultError::Code::offlineOnly);
    if (m_state != State::unlocked || m_vaultKey.isEmpty() || !m_account)
        throw VaultError(VaultError::Code::locked);
    // Stored before the flag is set: if this throws, the flag keeps its old value.
    m_configuration.biometrics->store(m_vaultKey, m_account->id);
    assign(m_isBiometricUnlockEnabled, true, &VaultClient::isBiometricUnlockEnabledChanged);
}

void VaultClient::disableBiometricUnlock() {
    if (m_configuration.offlineOnly || !m_account)
        return;
    m_configuration.biometrics->remove(m_account->id);
    assign(m_isBiometricUnlockEnabled, false, &VaultClient::isBiometricUnlockEnabledChanged);
}

} // namespace quiventra
