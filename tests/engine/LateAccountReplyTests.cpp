// Account operations whose reply comes late: after the vault locked, and after the account that
// asked was signed out and another signed in on the same device. A reply acts on the account that
// asked and on no other.
#include "AccountFixture.h"
#include "HeldReplies.h"

#include "QuiventraKit/security/SessionTokenStore.h"

#include <functional>

using namespace quiventra;
using namespace quiventra::test;

namespace {

const QString deletePath = QStringLiteral("/api/v1/accounts/delete");

// The network session is rebuilt over `held`, so a test can stop an answer between the server and
// the engine, change the account state meanwhile, and then let the answer through.
class LateAccountReplyTest : public AccountFixture {
protected:
    std::shared_ptr<HeldReplies> held = std::make_shared<HeldReplies>();

    LateAccountReplyTest() { network = std::make_shared<NetworkSession>(held); }
    void TearDown() override { held->close(); }

    // Starts the operation and waits until the server has answered it; the answer is held.
    template <typename Start> auto answeredButHeld(const QString& path, Start start) {
        // The hold must be set first: a QCoro task starts running when it is called, so its
        // request may go out before start() returns.
        held->holdNext(path.toUtf8());
        auto task = start();
        // On return the server has done its part, while the task is still suspended waiting for
        // the answer.
        runUntil([&] { return held->isHolding(); });
        return task;
    }
};

} // namespace

TEST_F(LateAccountReplyTest, AReplyForAnAccountSignedOutMeanwhileChangesNothingOfTheOneSignedInNow) {
    const QString bob = QStringLiteral("bob@example.com");
    // One Bob serves every case, but each case registers its own asker, because a deletion or
    // password change would spoil the account for the next.
    registerAccount(bob);
    using Start = std::function<QCoro::Task<>(VaultClient&, QString)>;
    struct Case {
        const char* name;
        QString path;
        const char* script; // the server's answer where it needs a code the test has not got
        Start start;
    };
    const Case cases[] = {
        {"account deletion", deletePath, nullptr,
         [](VaultClient& vault, QString password) {
             return vault.deleteAccount(std::move(password));
         }},
        {"password change", "/api/v1/accounts/change-password", nullptr,
         [](VaultClient& vault, QString password) {
             return vault.changePassword(std::move(password), "new");
         }},
        {"two-factor on", "/api/v1/accounts/2fa/enable",
         R"({"path": "/api/v1/accounts/2fa/enable", "body": {"recoveryCodes": ["abcde-fghjk"]}})",
         [](VaultClient& vault, QString password) -> QCoro::Task<> {
             // A coroutine, unlike its neighbours, because the returned codes must be checked
             // while the case still has the plain Task<> type. It captures nothing and owns the
             // password, so only the engine must outlive it.
             const QStringList codes = co_await vault.enableTwoFactor("123456", std::move(password));
             EXPECT_EQ(codes, QStringList{"abcde-fghjk"}); // handed to the screen that asked
         }},
        {"two-factor off", "/api/v1/accounts/2fa/disable", R"({"path": "/api/v1/accounts/2fa/disable"})",
         [](VaultClient& vault, QString password) {
             return vault.disableTwoFactor(std::move(password), "1");
         }},
    };
    int asker = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString asking = QStringLiteral("asker%1@example.com").arg(++asker);
        registerAccount(asking);
        // Both accounts of a case use this one storage in turn, so a misdirected reply would hit
        // Bob's cache.
        auto device = std::make_shared<MemoryVaultStorage>();
        auto vault = engineOn(device);
        awaitTask(vault->login(asking, keys.password));
        vault->enableBiometricUnlock();
        if (c.script)
            server.scriptReply(c.script);

        QCoro::Task<> asked = answeredButHeld(c.path, [&] { return c.start(*vault, keys.password); });
        vault->lock();
        awaitTask(vault->logout());
        awaitTask(vault->login(bob, keys.password));
        // Gives Bob a biometric key too, so that a reply clearing the wrong account has something
        // to remove.
        vault->enableBiometricUnlock();
        // Taken after Bob's setup and before the release, so any later difference comes from the
        // held reply.
        const Account signedIn = *vault->account();
        const CachedVault cache = *device->load();
        const std::shared_ptr<SessionTokenStore> tokens = vault->configuration().tokens;
        ASSERT_TRUE(awaitTask(tokens->load(signedIn.id)));
        held->release();
        // The asker's call must also end normally: an exception from it would escape here and fail
        // the test.
        awaitTask(std::move(asked));

        EXPECT_EQ(vault->state(), VaultClient::State::unlocked);
        EXPECT_EQ(vault->account(), signedIn);
        EXPECT_EQ(device->load(), cache);
        EXPECT_TRUE(awaitTask(tokens->load(signedIn.id)));
        EXPECT_TRUE(biometrics->hasKey(signedIn.id));
        EXPECT_TRUE(vault->isBiometricUnlockEnabled());
        EXPECT_NO_THROW(awaitTask(vault->sync())); // the session goes on
    }
}

// The counterpart of the test above: the account that asked is still the one on the device, only
// locked, so the reply must take effect and move the engine from locked to logged out.
TEST_F(LateAccountReplyTest, ADeletionAnsweredAfterALockStillClearsTheDeletedAccountFromTheDevice) {
    auto device = std::make_shared<MemoryVaultStorage>();
    auto vault = engineOn(device);
    awaitTask(vault->login(email, keys.password));
    vault->enableBiometricUnlock();
    const std::shared_ptr<SessionTokenStore> tokens = vault->configuration().tokens;

    QCoro::Task<> deleting = answeredButHeld(deletePath, [&] { return vault->deleteAccount(keys.password); });
    vault->lock();
    held->release();
    awaitTask(std::move(deleting));

    EXPECT_EQ(vault->state(), VaultClient::State::loggedOut);
    EXPECT_FALSE(device->load());
    // The token and the biometric key are looked up by the fixture's account id, since the engine
    // is logged out by now.
    EXPECT_FALSE(awaitTask(tokens->load(account.id)));
    EXPECT_FALSE(biometrics->hasKey(account.id));
}
