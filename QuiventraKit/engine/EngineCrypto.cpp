/*
 * Forwards the engine's calls to VaultCrypto, passing plain algorithm and limit values in place of
 * its settings type. Only key derivation adds steps: it awaits the master key, splits it in two
 * and zeroes it.
 */
#include "QuiventraKit/engine/EngineCrypto.h"

#include "QuiventraKit/crypto/VaultCrypto.h"

namespace quiventra::EngineCrypto {

QCoro::Task<AccountKeys> deriveAccountKeys(QString password, QByteArray salt, QString alg, qint64 opslimit,
                                           qint64 memlimit) {
    const KdfParams kdf{std::move(alg), opslimit, memlimit};
    // Outside the try because a failure here, such as rejected settings, leaves no master key to
    // zero.
    SecretBytes masterKey = co_await VaultCrypto::deriveMasterKeyInBackground(std::move(password), salt, kdf);
    try {
        VaultCrypto::Subkeys keys = VaultCrypto::deriveSubkeys(masterKey);
        VaultCrypto::wipe(masterKey);
        co_return AccountKeys{std::move(keys.authKey), std::move(keys.kek)};
    } catch (...) {
        // Covers a throw while the subkeys are derived, before the wipe above has run.
        VaultCrypto::wipe(masterKey);
        throw;
    }
}

QString seal(const SecretBytes& key, QByteArrayView plaintext, QStringView ad) {
    return VaultCrypto::seal(key, plaintext, ad);
}

SecretBytes open(const SecretBytes& key, QStringView envelope, QStringView ad) {
    return VaultCrypto::open(key, envelope, ad);
}

bool constantTimeEquals(QByteArrayView a, QByteArrayView b) {
    return VaultCrypto::constantTimeEquals(a, b);
}

} // namespace quiventra::EngineCrypto
