/*
 * Runs engines against a dev server to check how devices and agents are listed and revoked, how a
 * rate limit on one request affects later ones, and which error account operations give without an
 * unlocked session. The tests that compare request lines clear the log after their set-up calls,
 * so that it holds just what the engine sent afterwards. Where time matters, a shared clock is
 * moved by hand instead of waiting.
 */
#include "AccountFixture.h"

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

class DeviceTest : public AccountFixture {
protected:
    // Both strings go into the JSON unescaped, so extra has to begin with a comma and the name
    // can't hold a quote. agent("Helper") ends in "name": "Helper"}. The tests use the result as
    // the agent's id.
    std::string agent(const std::string& name, const std::string& extra = {}) const {
        return server.createAgent(R"({"email": "ann@example.com", "name": ")" + name + "\"" + extra + "}");
    }

    // A wall clock for the engine that the test moves by hand.
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(QDateTime::currentDateTimeUtc());
    // Both functions share one QDateTime through the captured pointer, so assigning to *now moves
    // both clocks of a running engine at once.
    VaultClient::Clocks clocks() const {
        auto at = now;
        return {[at] { return *at; },
                [at] {
                    return *at;
                }};
    }
};

} // namespace

TEST_F(DeviceTest, BothDevicesAreListedAndTheOtherIsSignedOut) {
    auto first = unlockedEngine(storage);
    auto second = unlockedEngine(secondDeviceStorage());

    const QList<Device> devices = awaitTask(first->listDevices());
    ASSERT_EQ(devices.size(), 2);
    const auto current =
        std::find_if(devices.begin(), devices.end(), [](const Device& d) { return d.current; });
    // Has to stop the test here, because current is dereferenced further down and would be end()
    // without a match.
    ASSERT_NE(current, devices.end());
    EXPECT_EQ(std::count_if(devices.begin(), devices.end(), [](const Device& d) { return d.current; }), 1);
    // With two entries the other one is at index 1 when the current one comes first, and at index
    // 0 otherwise.
    const Device other = devices[current == devices.begin() ? 1 : 0];
    EXPECT_EQ(other.name, "Test device");
    // The second device sees the same two, itself marked.
    const QList<Device> seenBySecond = awaitTask(second->listDevices());
    ASSERT_EQ(seenBySecond.size(), 2);
    for (const Device& device : seenBySecond)
        EXPECT_EQ(device.current, device.id == other.id);

    awaitTask(first->revokeDevice(other.id));

    // The second engine meets the revocation on its next request: the refusal logs it out and sets
    // the signed-out message.
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(second->sync()); }), Code::sessionEnded);
    EXPECT_EQ(second->state(), VaultClient::State::loggedOut);
    EXPECT_TRUE(second->signedOutMessage());
    const QList<Device> left = awaitTask(first->listDevices());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].id, current->id);
    EXPECT_EQ(first->state(), VaultClient::State::unlocked);
}

TEST_F(DeviceTest, TheCurrentDeviceIsRevokedLikeAnyOther) {
    auto vault = unlockedEngine(storage);
    const QList<Device> devices = awaitTask(vault->listDevices());
    ASSERT_EQ(devices.size(), 1);
    ASSERT_TRUE(devices[0].current);
    // Drops the unlock and listing requests, which leaves the DELETE as the one line to compare.
    server.clearRequestLog();

    awaitTask(vault->revokeDevice(devices[0].id));

    EXPECT_EQ(requestLines(), QStringList{"DELETE /api/v1/devices/" + devices[0].id});
    EXPECT_EQ(vault->state(), VaultClient::State::unlocked); // the engine keeps its session...
    EXPECT_FALSE(vault->signedOutMessage());
    // ...until the server refuses it.
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->listDevices()); }), Code::sessionEnded);
    EXPECT_EQ(vault->state(), VaultClient::State::loggedOut);
}

TEST_F(DeviceTest, ARateLimitedDeviceRevocationHoldsBackReadsButNotWrites) {
    auto vault = unlockedEngine(storage, clocks());
    const QString agentID = QString::fromStdString(agent("Helper"));
    server.scriptReply(R"({"method": "DELETE", "pathPrefix": "/api/v1/devices/", "status": 429,
        "retryAfter": 30, "body": {"error": {"code": "rate_limited", "message": "Slow down."}}})");
    server.clearRequestLog();

    try {
        awaitTask(vault->revokeDevice("some-device"));
        ADD_FAILURE() << "the rate limit was not reported";
    } catch (const APIError& error) {
        EXPECT_EQ(error.code(), "rate_limited");
    }
    *now = now->addSecs(10);
    try {
        awaitTask(vault->sync());
        ADD_FAILURE() << "a sync went out while reads were held back";
    } catch (const VaultError& error) {
        EXPECT_EQ(error.code(), Code::rateLimited);
        // The server asked for 30 seconds and the clock has moved 10, so 20 remain. The hand-moved
        // clock makes the value exact.
        EXPECT_DOUBLE_EQ(error.retryAfter(), 20);
    }
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->listAgents()); }), Code::rateLimited);
    awaitTask(vault->revokeAgent(agentID)); // the write bucket is free
    // The refused sync and the refused agent listing never reached the server: the log holds just
    // the two deletes.
    EXPECT_EQ(requestLines(),
              (QStringList{"DELETE /api/v1/devices/some-device", "DELETE /api/v1/agents/" + agentID}));

    *now = now->addSecs(21);
    // 10 + 21 = 31 seconds have passed since the refusal, one more than the 30 asked for, so reads
    // go out again.
    awaitTask(vault->sync());
    EXPECT_EQ(requestLines().size(), 4); // the sync page and the account
}

TEST_F(DeviceTest, AgentsAreListedWholeInTheServersOrderAndRevoked) {
    // Named and made so that neither the names nor the ids give the server's order (creation time).
    const QString current = QString::fromStdString(agent("Zed", R"(, "permission": "read_write",
        "vaultIds": ["default"], "lastUsedAt": "2026-01-02T03:04:05.000Z")"));
    // Sets the creation times apart, since the list is ordered by them. Sorting by name would give
    // Amy, Max, Zed instead.
    server.advanceClock(5);
    const QString expired =
        QString::fromStdString(agent("Amy", R"(, "expiresAt": "2020-01-01T00:00:00.000Z")"));
    server.advanceClock(5);
    const QString revoked = QString::fromStdString(agent("Max"));
    auto vault = unlockedEngine(storage);
    awaitTask(vault->revokeAgent(revoked));

    // Expired and revoked agents stay in the list, marked as such, so all three come back.
    const QList<AgentSummary> agents = awaitTask(vault->listAgents());
    ASSERT_EQ(agents.size(), 3);
    EXPECT_EQ(agents[0].id, current);
    EXPECT_EQ(agents[1].id, expired);
    EXPECT_EQ(agents[2].id, revoked);
    EXPECT_TRUE(agents[0].canWrite());
    EXPECT_EQ(agents[0].vaultIds, QStringList{"default"});
    EXPECT_EQ(agents[0].lastUsedAt, "2026-01-02T03:04:05.000Z");
    EXPECT_FALSE(agents[0].revoked);
    EXPECT_TRUE(agents[1].isExpired(QDateTime::currentDateTimeUtc()));
    EXPECT_FALSE(agents[1].canWrite());
    EXPECT_TRUE(agents[2].revoked);

    server.clearRequestLog();
    try {
        // The engine turns the id down itself, though with the error type used for server replies:
        // the log stays empty.
        awaitTask(vault->revokeAgent(current.toUpper()));
        ADD_FAILURE() << "an upper-case id was sent";
    } catch (const APIError& error) {
        EXPECT_EQ(error.code(), "bad_request");
        EXPECT_EQ(error.message(), "Invalid id.");
    }
    EXPECT_TRUE(requestLines().isEmpty());
    awaitTask(vault->revokeAgent(current));
    EXPECT_TRUE(awaitTask(vault->listAgents())[0].revoked);
}

TEST_F(DeviceTest, AccountOperationsNeedAnUnlockedSession) {
    auto vault = engine(); // locked: the stored cache, no key in memory
    // The calls are wrapped in lambdas so that one table serves two rounds, first locked and then
    // logged out. Nothing runs until a loop calls it.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"changePassword",
         [&] {
             awaitTask(vault->changePassword(keys.password, "new"));
         }},
        {"deleteAccount",
         [&] {
             awaitTask(vault->deleteAccount(keys.password));
         }},
        {"setupTwoFactor",
         [&] {
             awaitTask(vault->setupTwoFactor());
         }},
        {"enableTwoFactor",
         [&] {
             awaitTask(vault->enableTwoFactor("123456", keys.password));
         }},
        {"disableTwoFactor",
         [&] {
             awaitTask(vault->disableTwoFactor(keys.password, "123456"));
         }},
        {"listDevices",
         [&] {
             awaitTask(vault->listDevices());
         }},
        {"revokeDevice",
         [&] {
             awaitTask(vault->revokeDevice("x"));
         }},
        {"listAgents",
         [&] {
             awaitTask(vault->listAgents());
         }},
        {"revokeAgent",
         [&] {
             // Makes a new agent on each run, so the id is one the server issued and its form
             // can't be what fails the call.
             awaitTask(vault->revokeAgent(QString::fromStdString(agent("A"))));
         }},
    };
    server.clearRequestLog();
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureCode<VaultError>(operation), Code::locked);
    }
    awaitTask(vault->logout());
    // Leaves out whatever the logout sent, so the last check covers the logged-out round alone.
    server.clearRequestLog();
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureCode<VaultError>(operation), Code::notLoggedIn);
    }
    EXPECT_TRUE(requestLines().isEmpty());
}
