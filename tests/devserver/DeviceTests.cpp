/*
 * Checks on a running dev server how an account sees and ends what can reach it: its signed-in
 * devices and its agents. Each test starts its own server process, so accounts, clock jumps and
 * list positions do not carry over between tests. Requests go through the client with a session
 * token, while agents and clock changes are made on the server object directly. The assertions
 * pick list entries by position, so the order of sign-ins and creations matters.
 */
#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

using namespace quiventra::test;
using nlohmann::json;

TEST(DevServerDevices, OneDevicePerSessionAndSigningOneOut) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string key = ServerClient::authKey('d');
    const std::string mine = api.signUp("dev@example.org", key);
    const std::string other =
        api.login("dev@example.org", key, {{"deviceName", "Laptop"}, {"deviceType", "cli"}}).body["token"];

    // `current` depends on the token that asks: with `mine`, the device from sign-up is current
    // and the later login is not.
    const json before = api.call("GET", "/api/v1/devices", nullptr, mine).body["devices"];
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0]["current"], true);
    EXPECT_EQ(before[0]["name"], "Test Mac");
    EXPECT_EQ(before[0]["type"], "macos");
    EXPECT_EQ(before[1]["current"], false);
    EXPECT_EQ(before[1]["name"], "Laptop");
    EXPECT_EQ(before[1]["type"], "cli");

    // Without this jump the sync could leave the same lastSeenAt, and the strict comparison of the
    // two timestamp strings would fail.
    server.advanceClock(120);
    api.sync(other);
    const json after = api.call("GET", "/api/v1/devices", nullptr, mine).body["devices"];
    EXPECT_GT(after[1]["lastSeenAt"].get<std::string>(), before[1]["lastSeenAt"].get<std::string>());
    EXPECT_EQ(after[1]["createdAt"], before[1]["createdAt"]);

    EXPECT_EQ(
        api.call("DELETE", "/api/v1/devices/" + after[1]["id"].get<std::string>(), nullptr, mine).status,
        200);
    // Removing the device ended its session as well, so its token no longer syncs.
    EXPECT_EQ(errorCode(api.sync(other)), "unauthorized");
    EXPECT_EQ(api.call("GET", "/api/v1/devices", nullptr, mine).body["devices"].size(), 1u);
    EXPECT_EQ(api.call("DELETE", "/api/v1/devices/42", nullptr, mine).status, 404);
    // Another account's device cannot be signed out.
    const std::string stranger = api.signUp("stranger@example.org");
    const std::string mineId = after[0]["id"];
    // The answer is the same 404 as for the unknown id 42, and the sync below shows that the
    // device's session lived on.
    EXPECT_EQ(api.call("DELETE", "/api/v1/devices/" + mineId, nullptr, stranger).status, 404);
    EXPECT_EQ(api.sync(mine).status, 200);
}

TEST(DevServerAgents, ListedAndRevokedButStillListed) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string token = api.signUp("agents@example.org");
    EXPECT_EQ(api.call("GET", "/api/v1/agents", nullptr, token).body, json({{"agents", json::array()}}));

    const std::string id = server.createAgent(json{
        {"email", "agents@example.org"},
        {"name", "Helper"},
        {"permission", "read_write"},
        {"vaultIds", {"default"}},
        {"expiresAt", "2030-01-01T00:00:00.000Z"}}.dump());
    // Created with an email alone, to show what is listed for fields left out: vaultIds becomes an
    // empty array, while expiresAt is missing altogether.
    server.createAgent(json{{"email", "agents@example.org"}}.dump());
    const json agents = api.call("GET", "/api/v1/agents", nullptr, token).body["agents"];
    ASSERT_EQ(agents.size(), 2u);
    EXPECT_EQ(agents[0]["id"], id);
    EXPECT_EQ(agents[0]["permission"], "read_write");
    EXPECT_EQ(agents[0]["expiresAt"], "2030-01-01T00:00:00.000Z");
    EXPECT_EQ(agents[0]["revoked"], false);
    EXPECT_FALSE(agents[0].contains("lastUsedAt"));
    EXPECT_EQ(agents[1]["vaultIds"], json::array());
    EXPECT_FALSE(agents[1].contains("expiresAt"));

    EXPECT_EQ(api.call("DELETE", "/api/v1/agents/" + id, nullptr, token).status, 200);
    // Revoking only marks the agent, so it keeps its place at index 0.
    EXPECT_EQ(api.call("GET", "/api/v1/agents", nullptr, token).body["agents"][0]["revoked"], true);
    std::string upper = id;
    for (auto& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // The same id in capitals is refused as malformed with 400, whereas a well-formed id that no
    // agent has gets 404.
    EXPECT_EQ(api.call("DELETE", "/api/v1/agents/" + upper, nullptr, token).status, 400);
    EXPECT_EQ(
        api.call("DELETE", "/api/v1/agents/5d1c0f2e-0000-4000-8000-00000000abcd", nullptr, token).status,
        404);
    const std::string stranger = api.signUp("stranger@example.org");
    EXPECT_EQ(api.call("DELETE", "/api/v1/agents/" + id, nullptr, stranger).status, 404);
    EXPECT_EQ(api.call("GET", "/api/v1/agents", nullptr, stranger).body["agents"].size(), 0u);
}
