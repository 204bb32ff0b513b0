/*
 * Starts a real server process, stops or restarts it on the same data file, and checks over HTTP
 * that what was stored earlier still holds. The second test also alters the database by hand while
 * the server is down, so that the next start has to work out the account's used bytes again.
 */
#include "devserver/store/Database.h"
#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

using namespace quiventra::test;
using nlohmann::json;

TEST(DevServerPersistence, AccountsSessionsAndRowsSurviveARestart) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string key = ServerClient::authKey('p');
    const std::string token = api.signUp("keep@example.org", key);
    const std::string id = "5d1c0f2e-0000-4000-8000-000000000001";
    ASSERT_EQ(api.putRow(token, "items", id, nullptr, "v1.first").status, 200);
    ASSERT_EQ(api.putRow(token, "items", id, 1, "v1.second").status, 200);
    server.createAgent(json{{"email", "keep@example.org"}, {"name", "Kept"}}.dump());
    const json before = api.sync(token).body;

    server.restart();

    EXPECT_EQ(api.sync(token).body, before); // the session token still works
    // Base 2 is the revision the second write left, so the count goes on to 3 instead of starting
    // again.
    EXPECT_EQ(api.putRow(token, "items", id, 2, "v1.third").body["revision"], 3);
    EXPECT_EQ(api.login("keep@example.org", key).status, 200);
    EXPECT_EQ(api.call("GET", "/api/v1/agents", nullptr, token).body["agents"][0]["name"], "Kept");
    // signUp logged in once and the login above was the second, which makes two devices.
    EXPECT_EQ(api.call("GET", "/api/v1/devices", nullptr, token).body["devices"].size(), 2u);
}

TEST(DevServerPersistence, ADataFileWithoutTheRunningTotalGetsItFromItsRows) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string token = api.signUp("old@example.org");
    for (const char* id : {"5d1c0f2e-0000-4000-8000-000000000001", "5d1c0f2e-0000-4000-8000-000000000002"})
        ASSERT_EQ(api.putRow(token, "items", id, nullptr, std::string(100, 'x')).status, 200);
    server.stop();
    {
        devserver::Database old(server.dataFile());
        old.exec(
            "DROP TRIGGER rows_used_insert; DROP TRIGGER rows_used_delete; DROP TRIGGER rows_used_update; "
            "ALTER TABLE accounts DROP COLUMN used_bytes;");
    }
    server.restart();

    // The two stored rows hold 200 bytes, so 50 of the 250 are left: 51 more are refused and
    // exactly 50 fit, which pins the rebuilt total to 200.
    server.hook("POST", "/__test/limits", json{{"accountBytes", 250}}.dump());
    const std::string third = "5d1c0f2e-0000-4000-8000-000000000003";
    EXPECT_EQ(api.putRow(token, "items", third, nullptr, std::string(51, 'x')).body["error"]["code"],
              "quota_exceeded");
    EXPECT_EQ(api.putRow(token, "items", third, nullptr, std::string(50, 'x')).status, 200);
}
