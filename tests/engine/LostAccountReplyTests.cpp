#include "AccountFixture.h"
#include "LostReplies.h"

#include <functional>

using namespace quiventra;
using namespace quiventra::test;

// Account, two-factor, device and agent requests whose replies are lost on a kept-alive connection
// before any byte: none is sent a second time, and each fails with the network failure.
namespace {

const QString newPassword = QStringLiteral("a new master password");

class LostAccountReplyTest : public AccountFixture {
protected:
    std::unique_ptr<VaultClient> vault;

    void SetUp() override {
        AccountFixture::SetUp();
        // The connection a sync leaves open must still be open when the next request goes out, however
        // long the work in between takes on a loaded machine.
        ASSERT_EQ(server.hook("POST", "/__test/limits", R"({"keepAliveTimeoutMs": 3600000})").status, 200);
        vault = unlockedEngine(storage);
    }

    // Sends the request right after a sync, so that it goes out on the connection the sync left open.
    void expectSentOnce(const char* name, const QString& method, const QString& path,
                        const std::function<void()>& run, const char* mode = "hangUp") {
        server.clearScripts();
        server.clearRequestLog();
        awaitTask(vault->sync());
        loseReplies(server, method, path, mode);
        EXPECT_EQ(outcomeOf(run), lostConnection) << name;
        EXPECT_EQ(requestsTo(server, method, path).size(), 1) << name;
        EXPECT_TRUE(cameOnAReusedConnection(server, method, path)) << name;
    }
};

} // namespace

TEST_F(LostAccountReplyTest, NoAccountRequestIsSentTwice) {
    const QString agent = QString::fromStdString(server.createAgent(R"({"email": "ann@example.com"})"));
    const LoginResponse other = signIn();
    QString otherDevice;
    for (const Device& device : awaitTask(vault->listDevices()))
        if (!device.current)
            otherDevice = device.id;
    ASSERT_FALSE(otherDevice.isEmpty());

    const QString password = keys.password;
    expectSentOnce("password change", "POST", "/api/v1/accounts/change-password",
                   [&] { awaitTask(vault->changePassword(password, newPassword)); });
    expectSentOnce("two-factor setup", "POST", "/api/v1/accounts/2fa/setup",
                   [&] { awaitTask(vault->setupTwoFactor()); });
    expectSentOnce("two-factor on", "POST", "/api/v1/accounts/2fa/enable",
                   [&] { awaitTask(vault->enableTwoFactor("123456", password)); });
    expectSentOnce("two-factor off", "POST", "/api/v1/accounts/2fa/disable",
                   [&] { awaitTask(vault->disableTwoFactor(password, "123456")); });
    expectSentOnce("device sign-out", "DELETE", "/api/v1/devices/",
                   [&] { awaitTask(vault->revokeDevice(otherDevice)); });
    expectSentOnce("agent revocation", "DELETE", "/api/v1/agents/",
                   [&] { awaitTask(vault->revokeAgent(agent)); });
    expectSentOnce("account deletion", "POST", "/api/v1/accounts/delete",
                   [&] { awaitTask(vault->deleteAccount(password)); });

    // None of them was carried out.
    server.clearScripts();
    EXPECT_NO_THROW(awaitTask(api().me(other.token)));
    EXPECT_EQ(awaitTask(vault->listAgents()).size(), 1);
    EXPECT_FALSE(awaitTask(api().me(other.token)).twoFactorEnabled);
}

TEST_F(LostAccountReplyTest, APasswordChangeTheServerStoredIsANetworkFailureNotAWrongPassword) {
    // Sent again, the change would prove the old password to a server that holds the new one.
    expectSentOnce(
        "password change", "POST", "/api/v1/accounts/change-password",
        [&] { awaitTask(vault->changePassword(keys.password, newPassword)); }, "commitThenHangUp");
    // The server keeps the salt of the new password.
    server.clearScripts();
    const QString sentSalt =
        bodyOf(requestsTo(server, "POST", "/api/v1/accounts/change-password")[0])["newSalt"].toString();
    EXPECT_EQ(awaitTask(api().prelogin(email)).salt, sentSalt);
}
