// The keyring when it asks the user: a prompt nobody answers, and one the user dismisses.

#include "QuiventraKit/platform/SecretServiceKeychain.h"
#include "QuiventraKit/security/KeychainSessionTokenStore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/PromptingKeyring.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

using namespace quiventra;
using quiventra::test::awaitTask;
using quiventra::test::PromptingKeyring;
using Prompt = PromptingKeyring::Prompt;

namespace {

const Keychain::Query query{"com.example.quiventra.test", "alice", std::string("group.a")};
// Far beyond any test: where the answer must not come from the deadline.
constexpr std::chrono::hours neverDue(1);
constexpr std::chrono::seconds soonDue(2); // room to reach the prompt on a loaded machine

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

// What a prompt watch was told, in order, as the keyring's thread told it.
class ToldAsking {
public:
    Keychain::PromptWatch watch() {
        return [this](bool asking) {
            std::lock_guard hold(m_lock);
            m_told.push_back(asking);
            m_changed.notify_all();
        };
    }
    // Waits (briefly, blocking) until that many answers came; the answers so far.
    std::vector<bool> after(std::size_t count) {
        std::unique_lock hold(m_lock);
        m_changed.wait_for(hold, std::chrono::seconds(10), [&] { return m_told.size() >= count; });
        return m_told;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<bool> m_told;
};

TEST(KeychainPromptTest, AWatchHearsWhenThePromptBeginsAndWhenTheUserOrTheKeychainsEndEndsIt) {
    for (const bool userAnswers : {true, false}) {
        PromptingKeyring keyring(Prompt::neverCompletes);
        auto keychain = std::make_unique<SecretServiceKeychain>(neverDue);
        ToldAsking first;
        const std::shared_ptr<void> watching = keychain->watchPrompts(first.watch());
        EXPECT_EQ(keychain->find(query, false), Keychain::itemNotFound); // no prompt, nothing told
        std::promise<Keychain::Status> stored;
        const std::string secret = "secret";
        keychain->addAsync(query, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                           Keychain::Accessibility::afterFirstUnlockThisDeviceOnly,
                           [&stored](Keychain::Status status) { stored.set_value(status); });
        EXPECT_EQ(first.after(1), std::vector<bool>{true});

        // A watch that comes while the keyring asks hears so at once; a dropped one hears nothing more.
        ToldAsking late;
        std::shared_ptr<void> lateWatching = keychain->watchPrompts(late.watch());
        EXPECT_EQ(late.after(1), std::vector<bool>{true});
        lateWatching.reset();

        if (userAnswers) {
            ASSERT_TRUE(keyring.waitForPrompts(1)); // the user answers what is shown
            keyring.dismissPrompts();
        } else
            keychain.reset(); // answers the waiting call; the watch's handle outlives the keychain
        EXPECT_EQ(stored.get_future().get(),
                  userAnswers ? Keychain::interactionNotAllowed : Keychain::missingEntitlement);
        EXPECT_EQ(first.after(2), (std::vector<bool>{true, false})) << userAnswers;
        EXPECT_EQ(late.after(1), std::vector<bool>{true});
    }
}

} // namespace
