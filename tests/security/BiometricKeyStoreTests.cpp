/*
 * Checks the stores that keep a vault key behind the owner's biometric check: the keychain store
 * against a real keyring service, and the memory store on its own. The first tests hold the error
 * texts and the maps from status codes to errors against tables. The keyring tests then store,
 * retrieve and remove keys per account, with an owner check whose outcome they set and whose
 * prompts they count. Errors are caught and returned as values, so a test can compare them, and an
 * empty result means that the call succeeded.
 */
#include "QuiventraKit/security/KeychainBiometricKeyStore.h"
#include "QuiventraKit/security/MemoryBiometricKeyStore.h"
#include "QuiventraKit/security/MemoryLocalAuthentication.h"
#include "tests/security/BiometricKeyStoreChecks.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/GnomeKeyring.h"
#include "tests/support/TestKeys.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace quiventra;
using quiventra::test::awaitTask;
using quiventra::test::GnomeKeyring;
using quiventra::test::retrieveError;
using Code = BiometricKeyError::Code;

using quiventra::test::keyOf;

namespace {

// Copies the key's bytes into a plain array that a test can compare with the expected 32 equal
// bytes.
QByteArray bytesOf(const SecretBytes& key) {
    return key.view().toByteArray();
}

// The error store ends with, or nothing when it stored the key.
std::optional<BiometricKeyError> storeError(BiometricKeyStore& store, const QString& account) {
    // Only a BiometricKeyError becomes a result. Any other exception leaves the helper and fails
    // the test.
    try {
        store.store(keyOf('s'), account);
        return std::nullopt;
    } catch (const BiometricKeyError& e) {
        return e;
    }
}

TEST(BiometricKeyErrorTest, UserTexts) {
    const std::pair<BiometricKeyError, const char*> cases[] = {
        {BiometricKeyError::keychain(-50), "The Keychain returned an error (-50)."},
        {BiometricKeyError(Code::notFound),
         "Biometric unlock is no longer set up on this device. Unlock with your master password."},
        {BiometricKeyError(Code::cancelled), "Cancelled."},
        {BiometricKeyError(Code::authenticationFailed),
         "Biometric check failed. Unlock with your master password."},
        {BiometricKeyError(Code::biometryUnavailable),
         "Biometric unlock is not available on this device right now."},
        {BiometricKeyError(Code::missingEntitlement),
         "Biometric unlock needs a keyring service (Secret Service), and none is running."},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(error.errorDescription(), QString::fromUtf8(text));
    // Keychain errors share one kind, so the status number has to take part in both equality and
    // order: -51 sorts before -50.
    EXPECT_NE(BiometricKeyError::keychain(-50), BiometricKeyError::keychain(-51));
    EXPECT_LT(BiometricKeyError::keychain(-51), BiometricKeyError::keychain(-50));
}

TEST(BiometricKindTest, NamesAndSymbols) {
    EXPECT_EQ(displayName(BiometricKind::touchID), "Touch ID");
    EXPECT_EQ(systemImage(BiometricKind::faceID), "faceid");
    EXPECT_EQ(displayName(BiometricKind::opticID), "Optic ID");
    // The kind is optional here, as a device can report that nothing is enrolled without telling
    // which biometry it has.
    EXPECT_EQ(BiometricAvailability::notEnrolled(std::nullopt).kind(), std::nullopt);
    EXPECT_EQ(BiometricAvailability::available(BiometricKind::touchID).kind(), BiometricKind::touchID);
    EXPECT_FALSE(BiometricAvailability::notEnrolled(BiometricKind::touchID).isAvailable());
}

TEST(KeychainBiometricKeyStoreTest, StatusAndEvaluationMaps) {
    // Statuses with a meaning of their own turn into that error. The last two have none and must
    // come back as a keychain error that keeps the number, so that the user's text can show it.
    const std::pair<std::int32_t, BiometricKeyError> statuses[] = {
        {-34018, BiometricKeyError(Code::missingEntitlement)},
        {-25308, BiometricKeyError(Code::biometryUnavailable)},
        {-25291, BiometricKeyError(Code::biometryUnavailable)},
        {-25300, BiometricKeyError(Code::notFound)},
        {-25293, BiometricKeyError(Code::authenticationFailed)},
        {-128, BiometricKeyError(Code::cancelled)},
        {-25299, BiometricKeyError::keychain(-25299)},
        {-50, BiometricKeyError::keychain(-50)},
    };
    for (const auto& [status, error] : statuses)
        EXPECT_EQ(KeychainBiometricKeyStore::errorForStatus(status), error) << status;

    // The owner check's codes fall into three outcomes: biometrics not available, prompt
    // cancelled, check failed. Unlike the statuses above, none of these keeps its number, so only
    // the error's code is compared.
    const std::pair<int, Code> evaluations[] = {
        {-5, Code::biometryUnavailable},
        {-6, Code::biometryUnavailable},
        {-7, Code::biometryUnavailable},
        {-8, Code::biometryUnavailable},
        {-2, Code::cancelled},
        {-3, Code::cancelled},
        {-4, Code::cancelled},
        {-9, Code::cancelled},
        {-1004, Code::cancelled},
        {-1, Code::authenticationFailed},
        {-10, Code::authenticationFailed},
        {-1000, Code::authenticationFailed},
    };
    for (const auto& [code, expected] : evaluations)
        EXPECT_EQ(KeychainBiometricKeyStore::errorForEvaluation(code).code(), expected) << code;
}

TEST(KeychainBiometricKeyStoreTest, AvailabilityFollowsTheOwnerCheck) {
    using Check = LocalAuthentication::PolicyCheck;
    using Type = LocalAuthentication::BiometryType;
    // Each check holds whether it passed, the biometry type and the error code. Passing is not
    // enough without a type, and of the failures only -7 means not enrolled, with the kind if one
    // is known. A failure without a code counts as unavailable.
    const std::pair<Check, BiometricAvailability> cases[] = {
        {{true, Type::touchID, std::nullopt}, BiometricAvailability::available(BiometricKind::touchID)},
        {{true, Type::none, std::nullopt}, BiometricAvailability::unavailable()},
        {{false, Type::touchID, -7}, BiometricAvailability::notEnrolled(BiometricKind::touchID)},
        {{false, Type::none, -7}, BiometricAvailability::notEnrolled(std::nullopt)},
        {{false, Type::touchID, -6}, BiometricAvailability::unavailable()},
        {{false, Type::touchID, std::nullopt}, BiometricAvailability::unavailable()},
    };
    for (const auto& [check, expected] : cases)
        EXPECT_EQ(KeychainBiometricKeyStore::availability(MemoryLocalAuthentication(check)), expected);
}

TEST(KeychainBiometricKeyStoreTest, AccessGroupFromBundle) {
    const auto group = [](QVariant value) {
        QVariantMap info;
        // An invalid value leaves the key out of the dictionary altogether, which tests a missing
        // entry apart from an entry of the wrong type such as 42.
        if (value.isValid())
            info.insert("QuiventraKeychainAccessGroup", value);
        return KeychainBiometricKeyStore::accessGroupFromBundle(InfoDictionary(info));
    };
    EXPECT_EQ(group(QVariant()), std::nullopt);
    EXPECT_EQ(group(QVariant(42)), std::nullopt);
    // Text of nothing but blanks counts as no group, the same as a missing entry.
    EXPECT_EQ(group(QString(" \t ")), std::nullopt);
    EXPECT_EQ(group(QString("")), std::nullopt);
    EXPECT_EQ(group(QString("\t team.shared  ")), QString("team.shared"));
    EXPECT_EQ(group(QString::fromUtf16(u"\u00a0team.shared\u2003")), QString("team.shared"))
        << "every space separator";
    // This is narrower than QString::trimmed(), which would take the line break off as well.
    EXPECT_EQ(group(QString("\nteam.shared")), QString("\nteam.shared")) << "line breaks are kept";
    // The running test program's own dictionary has to name a group.
    EXPECT_TRUE(KeychainBiometricKeyStore::accessGroupFromBundle(InfoDictionary::main()).has_value());
}

class KeychainBiometricKeyStoreKeyringTest : public ::testing::Test {
protected:
    // Declared first so that the keyring is up before the store below asks for the secret service,
    // and is taken down only after the store is gone.
    GnomeKeyring keyring;
    // Shared with the store, so that a test can set the next prompt's outcome and count the
    // prompts. It must stand above the store, whose initializer uses it.
    std::shared_ptr<MemoryLocalAuthentication> owner = std::make_shared<MemoryLocalAuthentication>();
    KeychainBiometricKeyStore store{KeychainBiometricKeyStore::defaultService, QString("team.shared"),
                                    Keychain::secretService(), owner};
};

TEST_F(KeychainBiometricKeyStoreKeyringTest, StoresReplacesRetrievesAndRemovesPerAccount) {
    EXPECT_TRUE(store.canStoreKeys());
    EXPECT_FALSE(store.hasKey("alice"));

    store.store(keyOf('a'), "alice");
    store.store(keyOf('A'), "alice"); // replaces
    store.store(keyOf('b'), "bob");
    EXPECT_TRUE(store.hasKey("alice"));
    EXPECT_EQ(owner->promptCount(), 0) << "hasKey and store never prompt";

    // The capital A shows that the second key took the place of the first, and that bob's key was
    // left alone.
    EXPECT_EQ(bytesOf(awaitTask(store.retrieve("alice", "Unlock"))), QByteArray(32, 'A'));
    EXPECT_EQ(bytesOf(awaitTask(store.retrieve("bob", "Unlock"))), QByteArray(32, 'b'));
    // One prompt for each of the two keys retrieved.
    EXPECT_EQ(owner->promptCount(), 2);

    store.remove("alice");
    store.remove("alice"); // harmless
    EXPECT_FALSE(store.hasKey("alice"));
    EXPECT_TRUE(store.hasKey("bob"));
    // The store finds out that the key is missing before it asks the owner, so the count of
    // prompts stays at 2.
    EXPECT_EQ(retrieveError(store, "alice"), BiometricKeyError(Code::notFound));
    EXPECT_EQ(owner->promptCount(), 2) << "a missing key shows no prompt";

    // One item per account: the replaced key left no second copy behind.
    Keychain::Query query{"com.morvanex.quiventra.vaultkey", "bob", std::string("team.shared")};
    EXPECT_EQ(Keychain::secretService()->remove(query), Keychain::success);
    EXPECT_EQ(Keychain::secretService()->remove(query), Keychain::itemNotFound);
}

TEST_F(KeychainBiometricKeyStoreKeyringTest, HasKeyOfALockedKeyringNeedsNoPrompt) {
    store.store(keyOf('k'), "alice");
    // Locked only after the key is in. Whether a key exists must still be answered, both yes and
    // no, without asking the owner.
    keyring.lockLogin();
    EXPECT_TRUE(store.hasKey("alice"));
    EXPECT_FALSE(store.hasKey("bob"));
    EXPECT_EQ(owner->promptCount(), 0);
}

TEST_F(KeychainBiometricKeyStoreKeyringTest, FailedChecksMapAndKeepTheKey) {
    store.store(keyOf('k'), "alice");
    // The failures run one after another against the same stored key, so a store that dropped the
    // key on a failed check would give notFound in the next round.
    for (const auto& [code, expected] : test::promptFailures) {
        owner->setPromptOutcome(code);
        EXPECT_EQ(retrieveError(store, "alice"), BiometricKeyError(expected)) << code;
    }
    // Lets the prompt pass again, to show that the key outlived all the failures unchanged.
    owner->setPromptOutcome(std::nullopt);
    EXPECT_EQ(bytesOf(awaitTask(store.retrieve("alice", "Unlock"))), QByteArray(32, 'k'));
}

// The prompt's thread counts as idle while the prompt is open: with a pool of one thread, what the
// pool runs meanwhile still runs, and the key comes.
TEST_F(KeychainBiometricKeyStoreKeyringTest, AnOpenPromptLeavesThePoolToOtherWork) {
    // Stored through the fixture's store. The prompting one below uses the same service, group and
    // keyring, so it finds this key.
    store.store(keyOf('k'), "alice");
    KeychainBiometricKeyStore prompting{KeychainBiometricKeyStore::defaultService, QString("team.shared"),
                                        Keychain::secretService(),
                                        std::make_shared<test::PromptOpenWhileThePoolWorks>()};
    // With one thread, the task that the prompt waits for can run only if the waiting prompt does
    // not take up the pool's single place. Otherwise the prompt gives up after 20 s with
    // authenticationFailed, and retrieve throws instead of giving the key. The old thread count
    // comes back when this object goes.
    const test::OneThreadPool pool;
    EXPECT_EQ(bytesOf(awaitTask(prompting.retrieve("alice", "Unlock"))), QByteArray(32, 'k'));
}

TEST_F(KeychainBiometricKeyStoreKeyringTest, StoreWithoutBiometricsWritesNothing) {
    // One check means not enrolled and the other unavailable. Storing makes no difference between
    // them: both end in biometryUnavailable, and no item is left behind.
    for (const auto& check :
         {LocalAuthentication::PolicyCheck{false, LocalAuthentication::BiometryType::touchID, -7},
          LocalAuthentication::PolicyCheck{false, LocalAuthentication::BiometryType::none, -6}}) {
        owner->setPolicyCheck(check);
        EXPECT_EQ(storeError(store, "alice"), BiometricKeyError(Code::biometryUnavailable));
        EXPECT_FALSE(store.hasKey("alice"));
    }
}

TEST_F(KeychainBiometricKeyStoreKeyringTest, WithoutGroupTheItemCarriesNone) {
    // Shares the fixture's keyring and owner, and differs from its store only in having no group.
    KeychainBiometricKeyStore ungrouped(KeychainBiometricKeyStore::defaultService, std::nullopt,
                                        Keychain::secretService(), owner);
    ungrouped.store(keyOf('u'), "alice");
    auto keychain = Keychain::secretService();
    EXPECT_EQ(keychain->find({"com.morvanex.quiventra.vaultkey", "alice", std::nullopt}, false),
              Keychain::success);
    // The same service and account with a group must not match, which shows that the item was not
    // filed under the group the fixture's store uses.
    EXPECT_EQ(keychain->find({"com.morvanex.quiventra.vaultkey", "alice", std::string("team.shared")}, false),
              Keychain::itemNotFound);
    EXPECT_EQ(bytesOf(awaitTask(ungrouped.retrieve("alice", "Unlock"))), QByteArray(32, 'u'));
}

TEST(KeychainBiometricKeyStoreNoServiceTest, ReportsTheMissingKeyringService) {
    // Starts without the keyring service, so the secret service cannot be reached. It has to live
    // as long as the store is used.
    GnomeKeyring busOnly(false);
    auto owner = std::make_shared<MemoryLocalAuthentication>();
    KeychainBiometricKeyStore store(KeychainBiometricKeyStore::defaultService, std::nullopt,
                                    Keychain::secretService(), owner);
    EXPECT_FALSE(store.canStoreKeys());
    EXPECT_FALSE(store.hasKey("alice"));
    const auto error = storeError(store, "alice");
    // An assertion, since the next check reads the error, which would be empty if storing had
    // succeeded.
    ASSERT_EQ(error, BiometricKeyError(Code::missingEntitlement));
    EXPECT_EQ(error->errorDescription(),
              "Biometric unlock needs a keyring service (Secret Service), and none is running.");
    // Only storing tells of the missing service. Looking for a key and retrieving one act as if
    // none were stored.
    EXPECT_EQ(retrieveError(store, "alice"), BiometricKeyError(Code::notFound));
    store.remove("alice"); // never fails
}

// Follows one store through a change of availability: alice's key is stored while biometrics are
// available, then they are switched off. A new key for bob is refused and leaves nothing behind,
// while alice's key can still be retrieved until it is removed.
TEST(MemoryBiometricKeyStoreTest, AvailabilityGatesStoreButNotRetrieve) {
    quiventra::test::ensureCoreApplication();
    MemoryBiometricKeyStore store(BiometricAvailability::available(BiometricKind::touchID));
    EXPECT_TRUE(store.canStoreKeys());
    store.store(keyOf('m'), "alice");
    EXPECT_TRUE(store.hasKey("alice"));
    EXPECT_EQ(bytesOf(awaitTask(store.retrieve("alice", "ignored"))), QByteArray(32, 'm'));

    store.setSimulatedAvailability(BiometricAvailability::unavailable());
    EXPECT_EQ(store.availability(), BiometricAvailability::unavailable());
    EXPECT_EQ(storeError(store, "bob"), BiometricKeyError(Code::biometryUnavailable));
    EXPECT_FALSE(store.hasKey("bob"));
    EXPECT_EQ(bytesOf(awaitTask(store.retrieve("alice", "ignored"))), QByteArray(32, 'm'));

    store.remove("alice");
    EXPECT_EQ(retrieveError(store, "alice"), BiometricKeyError(Code::notFound));
}

} // namespace
