/*
 * Exercises system authentication unlock through a VaultClient that keeps its keys in the enclave
 * helper, reached over the helper's bus, while each test decides what Polkit answers. Tests start
 * from turnedOn(), drive the client through locking, logout or deletion, and then compare its
 * state with the key files in the helper's state directory. The last test adds a private keyring,
 * to check that starting the program clears out older items and that turning the unlock on adds
 * none.
 */
#include "tests/engine/SignedInAccount.h"

#include "QuiventraKit/engine/VaultConfiguration.h"
#include "QuiventraKit/platform/DBusSecureEnclave.h"
#include "QuiventraKit/platform/PolkitLocalAuthentication.h"
#include "QuiventraKit/security/BiometricKeyError.h"
#include "QuiventraKit/security/BiometricKeyStores.h"
#include "QuiventraKit/security/KeychainBiometricKeyStore.h"
#include "QuiventraKit/security/SecureEnclave.h"
#include "tests/support/EnclaveHelper.h"
#include "tests/support/GnomeKeyring.h"
#include "tests/support/SecretServiceSearch.h"

#include <QDir>
#include <QTemporaryDir>
#include <unistd.h>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// The engine of a signed-in device whose biometric store is the live one's: records in a private
// folder, keys in the enclave helper, availability from Polkit.
class EnclaveUnlockTest : public SignedInAccount {
protected:
    // The action is made known but not allowed. That is enough for the unlock to be offered, yet
    // each attempt is refused until a test calls setAllowed().
    void SetUp() override {
        SignedInAccount::SetUp();
        helper.polkit().setKnownActions({PolkitLocalAuthentication::unlockActionId});
    }

    // Both lambdas capture the fixture and ask the helper for its connection when they are called,
    // so the engine must not outlive the test. Each call builds a new store and engine, but over
    // the same records folder and session storage, so a later engine sees what an earlier one
    // left.
    std::unique_ptr<VaultClient> enclaveEngine() const {
        auto store = BiometricKeyStores::platformDefault(
            records.path(), std::make_shared<DBusSecureEnclave>([this] { return helper.connection(); }),
            std::make_shared<PolkitLocalAuthentication>([this] { return helper.connection(); }));
        VaultClient::Configuration configuration(storage, std::move(store), "Test device", DeviceType::macos,
                                                 network, url);
        return std::make_unique<VaultClient>(std::move(configuration));
    }

    // An engine unlocked with the password, with system authentication unlock turned on.
    std::unique_ptr<VaultClient> turnedOn() const {
        std::unique_ptr<VaultClient> vault = enclaveEngine();
        unlock(*vault);
        // Availability is fetched asynchronously, so it has to be awaited before
        // canOfferBiometricUnlock() is read.
        awaitTask(vault->refreshBiometricAvailability());
        EXPECT_TRUE(vault->canOfferBiometricUnlock());
        vault->enableBiometricUnlock();
        return vault;
    }

    // Counts the files in the folder named after this process's user id, such as "1000", under the
    // helper's state directory; the tests rely on one file per key. A folder that does not exist
    // lists as empty and gives 0. Hidden files are included, so a leftover temporary file would
    // also upset the count.
    int helperKeys() const {
        return int(QDir(QDir(helper.stateDirectory()).filePath(QString::number(::getuid())))
                       .entryList(QDir::Files | QDir::Hidden)
                       .size());
    }

    EnclaveHelper helper;
    QTemporaryDir records;
};

TEST_F(EnclaveUnlockTest, PolkitNoKeepsTheVaultLockedAndYesUnlocksIt) {
    std::unique_ptr<VaultClient> vault = turnedOn();
    vault->lock();

    EXPECT_EQ(failureCode<BiometricKeyError>([&] { awaitTask(vault->unlockWithBiometrics("Unlock")); }),
              BiometricKeyError::Code::authenticationFailed);
    EXPECT_EQ(vault->state(), VaultClient::State::locked);
    EXPECT_TRUE(vault->isBiometricUnlockEnabled()) << "a refusal leaves the unlock set up";

    // Only Polkit's answer changes between the two attempts. The same engine, record and key serve
    // both, which shows that the refusal used none of them up.
    helper.polkit().setAllowed({PolkitLocalAuthentication::unlockActionId});
    awaitTask(vault->unlockWithBiometrics("Unlock"));
    EXPECT_EQ(vault->state(), VaultClient::State::unlocked);
}

TEST_F(EnclaveUnlockTest, TurningOffLoggingOutAndDeletingTheAccountDeleteTheHelpersKey) {
    std::unique_ptr<VaultClient> vault = turnedOn();
    EXPECT_EQ(helperKeys(), 1);
    vault->disableBiometricUnlock();
    EXPECT_EQ(helperKeys(), 0);

    vault->enableBiometricUnlock();
    vault->enableBiometricUnlock(); // replaces the key
    // Two enables in a row would leave 2 files here if the earlier key were not deleted.
    EXPECT_EQ(helperKeys(), 1);
    awaitTask(vault->logout());
    EXPECT_EQ(helperKeys(), 0);

    // The logout ended the session, so a new token is saved first; turnedOn() builds its engine
    // over this storage and can only unlock a signed-in device.
    saveSession(*storage, signIn().token);
    vault = turnedOn();
    EXPECT_EQ(helperKeys(), 1);
    awaitTask(vault->deleteAccount(keys.password));
    EXPECT_EQ(helperKeys(), 0);
}

// Keys of records that are gone fill the user's cap: the key used least recently makes room, and
// the record that named it reads as no longer set up, without a prompt.
TEST_F(EnclaveUnlockTest, ARecordWhoseKeyMadeRoomIsNoLongerSetUp) {
    std::unique_ptr<VaultClient> vault = turnedOn();
    vault->lock();
    // This second client runs as the same user, so its keys count towards the same cap as the
    // vault's, but no record names them.
    DBusSecureEnclave otherRecords([this] { return helper.connection(); });
    // With the vault's own key this makes 17 in all, and 16 files remain. The vault's key is the
    // oldest and has not been used since, so it is the one that goes.
    for (int made = 0; made < 16; ++made)
        EXPECT_NO_THROW(otherRecords.createKey());
    EXPECT_EQ(helperKeys(), 16);

    // Caught by hand rather than with failureCode(), because the message shown to the user is
    // checked as well as the code.
    try {
        awaitTask(vault->unlockWithBiometrics("Unlock"));
        ADD_FAILURE() << "unlocked";
    } catch (const BiometricKeyError& e) {
        EXPECT_EQ(e.code(), BiometricKeyError::Code::notFound);
        EXPECT_EQ(e.errorDescription(),
                  "Biometric unlock is no longer set up on this device. Unlock with your master password.");
    }
    EXPECT_EQ(vault->state(), VaultClient::State::locked);
    EXPECT_FALSE(vault->isBiometricUnlockEnabled());
    EXPECT_TRUE(QDir(records.path()).isEmpty()) << "the record removed itself";
    EXPECT_TRUE(helper.polkit().checks().isEmpty()) << "no prompt for a key that is gone";
}

// The live configuration, over a private keyring and data directory.
class EnclaveKeyringTest : public EnclaveUnlockTest {
protected:
    // The body runs after the data folder exists and before SetUp(), so the variable is in place
    // before any engine is built. The destructor body clears it before the folder is removed.
    EnclaveKeyringTest() { qputenv("XDG_DATA_HOME", data.path().toUtf8()); }
    ~EnclaveKeyringTest() override { qunsetenv("XDG_DATA_HOME"); }

    QTemporaryDir data;
    GnomeKeyring keyring;
};

// Looks for the key's raw bytes anywhere inside each secret, so a key embedded in a larger value
// is found too. The explicit length keeps zero bytes from cutting the key short.
bool holdsVaultKey(const std::vector<std::string>& secrets, const SecretBytes& vaultKey) {
    const std::string key(reinterpret_cast<const char*>(vaultKey.data()), std::size_t(vaultKey.size()));
    return std::any_of(secrets.begin(), secrets.end(),
                       [&](const std::string& secret) { return secret.find(key) != std::string::npos; });
}

TEST_F(EnclaveKeyringTest, NoVaultKeyInTheKeyringAndEarlierVersionsKeysAreDeleted) {
    Keychain& keychain = *Keychain::secretService();
    const auto accessibility = Keychain::Accessibility::whenUnlockedThisDeviceOnly;
    const std::string unrelated = "someone else's secret";
    const Keychain::Query vaultKeyItem{KeychainBiometricKeyStore::defaultService.toStdString(),
                                       account.id.toStdString(), "com.morvanex.quiventra.shared"};
    // Filed under an account other than the test's, so it disappears only if the clean-up goes by
    // service and not by the signed-in account.
    const Keychain::Query enclaveKeyItem{SecureEnclave::keyService.toStdString(), "another account",
                                         std::nullopt};
    ASSERT_EQ(
        keychain.add(vaultKeyItem, keys.vaultKey.data(), std::size_t(keys.vaultKey.size()), accessibility),
        Keychain::success);
    ASSERT_EQ(keychain.add(enclaveKeyItem, keys.vaultKey.data(), 8, accessibility), Keychain::success);
    ASSERT_EQ(keychain.add({"org.example.other", "ann", std::nullopt},
                           reinterpret_cast<const unsigned char*>(unrelated.data()), unrelated.size(),
                           accessibility),
              Keychain::success);
    // Shows that the search can see a vault key in this keyring; without it, the later checks
    // could pass by finding nothing at all.
    ASSERT_TRUE(holdsVaultKey(everySecretServiceSecret(), keys.vaultKey));

    // Starting the program deletes what earlier versions left, and only that.
    VaultConfiguration::live(url);
    const auto gone = [&](const Keychain::Query& query) {
        return keychain.find(query, false) == Keychain::itemNotFound;
    };
    // The deletion may still be running when live() returns, so the keyring is asked again, up to
    // 500 rounds, until both items are gone. Running out of rounds is not an error in itself: the
    // comparison below then fails.
    for (int asked = 0; asked < 500 && !(gone(vaultKeyItem) && gone(enclaveKeyItem)); ++asked) {
    }
    EXPECT_EQ(everySecretServiceSecret(), std::vector<std::string>{unrelated});

    std::unique_ptr<VaultClient> vault = turnedOn();
    ASSERT_TRUE(vault->isBiometricUnlockEnabled());
    EXPECT_EQ(everySecretServiceSecret(), std::vector<std::string>{unrelated}) << "no new item, no vault key";
}

} // namespace
