// The keyring when it asks the user: a prompt nobody answers, and one the user dismisses.

#include "QuiventraKit/platform/SecretServiceKeychain.h"
#include "QuiventraKit/security/KeychainSessionTokenStore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/PromptingKeyring.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

using namespace quiventra;
using quiventra::test::awaitTask;
using quiventra::test::PromptingKeyring;
using Prompt = PromptingKeyring::Prompt;

namespace {

const Keychain::Query query{"com.example.quiventra.test", "alice", std::string("group.a")};
// Far beyond any test: where the answer must not come from the deadline.
constexpr std::chrono::hours neverDue(1);
constexpr std::chrono::milliseconds soonDue(200);

Keychain::Status add(Keychain& keychain, const std::string& secret) {
    return keychain.add(query, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                        Keychain::Accessibility::afterFirstUnlockThisDeviceOnly);
}

TEST(KeychainPromptTest, AStoreStuckInItsPromptHoldsNoLaterCallAndEndsWithTheKeychain) {
    PromptingKeyring keyring(Prompt::neverCompletes);
    auto keychain = std::make_unique<SecretServiceKeychain>(neverDue);
    std::promise<Keychain::Status> stuck;
    std::future<Keychain::Status> stuckAnswer = stuck.get_future();
    const std::string secret = "secret";
    keychain->addAsync(query, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       Keychain::Accessibility::afterFirstUnlockThisDeviceOnly,
                       [&stuck](Keychain::Status status) { stuck.set_value(status); });
    ASSERT_TRUE(keyring.waitForPrompts(1));

    EXPECT_EQ(keychain->find(query, false), Keychain::itemNotFound);
    EXPECT_EQ(keychain->remove(query), Keychain::itemNotFound);
    EXPECT_EQ(stuckAnswer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    keychain.reset(); // does not wait for the prompt
    EXPECT_EQ(stuckAnswer.get(), Keychain::missingEntitlement);
}

TEST(KeychainPromptTest, AnUnansweredPromptIsDismissedAndCountsAsAMissingKeyring) {
    PromptingKeyring keyring(Prompt::neverCompletes);
    SecretServiceKeychain keychain(soonDue);
    EXPECT_EQ(add(keychain, "secret"), Keychain::missingEntitlement);
    EXPECT_TRUE(keyring.waitForPrompts(1));
    EXPECT_TRUE(keyring.waitForDismissals(1));
    // The next store asks again, and answers in time again.
    EXPECT_EQ(add(keychain, "again"), Keychain::missingEntitlement);
    EXPECT_TRUE(keyring.waitForPrompts(2));
}

TEST(KeychainPromptTest, ADismissedPromptAnswersAtOnceAsTheKeyringsRefusal) {
    PromptingKeyring keyring(Prompt::dismissed);
    SecretServiceKeychain keychain(neverDue);
    EXPECT_EQ(add(keychain, "secret"), Keychain::interactionNotAllowed);
    EXPECT_TRUE(keyring.waitForPrompts(1));
    EXPECT_EQ(keychain.find(query, true), Keychain::itemNotFound);
}

TEST(KeychainPromptTest, TheTokenStoreRefusesATokenTheKeyringDidNotKeep) {
    for (const Prompt prompt : {Prompt::neverCompletes, Prompt::dismissed}) {
        PromptingKeyring keyring(prompt);
        KeychainSessionTokenStore store(KeychainSessionTokenStore::defaultService,
                                        QStringLiteral("team.private"),
                                        std::make_shared<SecretServiceKeychain>(soonDue), InfoDictionary());
        EXPECT_FALSE(awaitTask(store.save("token", "alice")));
        EXPECT_EQ(awaitTask(store.load("alice")), std::nullopt);
        awaitTask(store.remove("alice"));
        EXPECT_TRUE(keyring.waitForPrompts(1));
    }
}

} // namespace
