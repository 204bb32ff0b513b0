/*
 * Checks how the server stores items, folders and vaults: the revision each write gets, the
 * conflicts a wrong base brings, the tie between a row and its vault, and the bytes an account may
 * use. The fixture gives each test its own server process and a fresh account, so revisions start
 * at 1 and the tests can expect exact numbers. That also makes the order of writes matter: a
 * stored write added in the middle shifts the later revisions and byte totals.
 */
#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

using namespace quiventra::test;
using nlohmann::json;

namespace {

const std::string itemA = "0a6e3c52-1111-4a3e-9d7c-000000000001";
const std::string itemB = "0a6e3c52-1111-4a3e-9d7c-000000000002";
const std::string vaultA = "0a6e3c52-2222-4a3e-9d7c-000000000001";
const std::string folderA = "0a6e3c52-3333-4a3e-9d7c-000000000001";

class DevServerRows : public testing::Test {
protected:
    // The order of these members matters: api needs the server, and token is fetched through api,
    // and members are initialized in the order they are declared.
    DevServerProcess server;
    ServerClient api{server};
    std::string token = api.signUp("rows@example.org");

    // For writes that should succeed: a refusal is reported as a test failure but does not stop
    // the test, and a reply object without a revision yields -1. Tests of refusals call api.putRow
    // directly.
    long long put(const std::string& kind, const std::string& id, const json& base,
                  const std::string& data = "v1.d", const json& extra = {}) {
        const auto reply = api.putRow(token, kind, id, base, data, extra);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.body.value("revision", -1LL);
    }
};

} // namespace

TEST_F(DevServerRows, EveryWriteRaisesTheAccountRevisionAndSyncPagesInOrder) {
    const long long r1 = put("items", itemA, nullptr, "v1.a1");
    const long long r2 = put("vaults", vaultA, nullptr, "v1.vault");
    const long long r3 = put("folders", folderA, nullptr, "v1.f", {{"vaultId", vaultA}});
    const long long r4 = put("items", itemB, nullptr, "v1.b", {{"vaultId", "default"}});
    const long long r5 = put("items", itemA, r1, "v1.a2");
    EXPECT_EQ(std::vector<long long>({r1, r2, r3, r4, r5}), std::vector<long long>({1, 2, 3, 4, 5}));

    // Sync orders rows by their current revision, not by their creation: the vault is at 2, the
    // folder at 3, itemB at 4 and itemA, written again, at 5. With a limit of 2 the first page
    // holds 2 and 3, and the next one, asked for since 3, holds 4 and 5.
    const auto first = api.sync(token, 0, 2);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body["hasMore"], true);
    EXPECT_EQ(first.body["revision"], 3); // the last row on the page
    EXPECT_EQ(first.body["vaults"][0]["protectedKey"], "v1.key");
    EXPECT_EQ(first.body["folders"][0]["vaultId"], vaultA);
    EXPECT_TRUE(first.body["items"].empty()); // itemA moved on to revision 5

    const auto second = api.sync(token, 3, 2);
    EXPECT_EQ(second.body["hasMore"], false);
    EXPECT_EQ(second.body["revision"], 5);
    ASSERT_EQ(second.body["items"].size(), 2u);
    EXPECT_EQ(second.body["items"][0]["id"], itemB);
    EXPECT_FALSE(second.body["items"][0].contains("vaultId")); // the default vault
    // Comparing the whole object also rules out extra keys. The time can't be foretold, so it is
    // copied from the reply itself.
    EXPECT_EQ(second.body["items"][1], json({{"id", itemA},
                                             {"revision", 5},
                                             {"deleted", false},
                                             {"data", "v1.a2"},
                                             {"updatedAt", second.body["items"][1]["updatedAt"]}}));

    const auto upToDate = api.sync(token, 5);
    EXPECT_EQ(upToDate.body, json({{"revision", 5},
                                   {"items", json::array()},
                                   {"folders", json::array()},
                                   {"vaults", json::array()},
                                   {"hasMore", false}}));
    // A device ahead of the server (a restored server) gets the server's lower revision.
    EXPECT_EQ(api.sync(token, 9).body["revision"], 5);
}

TEST_F(DevServerRows, ConflictsCarryTheStoredRowOrNull) {
    // This leaves itemA live at revision 1, and itemB created at 2 and deleted at 3, so a sync
    // since 2 shows only the tombstone.
    const long long created = put("items", itemA, nullptr, "v1.one");
    put("items", itemB, nullptr);
    const auto deleted = api.call("DELETE", "/api/v1/items/" + itemB, nullptr, token);
    ASSERT_EQ(deleted.status, 200);
    const auto tombstone = api.sync(token, 2).body["items"][0];
    EXPECT_EQ(tombstone["deleted"], true);
    EXPECT_FALSE(tombstone.contains("data"));

    const std::string never = "0a6e3c52-1111-4a3e-9d7c-0000000000ff";
    struct Case {
        const char* what;
        std::string method, id;
        json base; // for DELETE: null sends no body
        int status;
        json current; // "absent": no current key expected
    };
    // Items come in revision order, so itemA at 1 is before the tombstone at 3.
    const json live = api.sync(token).body["items"][0];
    // A write that fails on its base gets 409 and the stored row, or null where there has never
    // been one. A delete without a base finds nothing to delete in a tombstone and gets 404, but
    // with a stale base the mismatch is reported first, as 409.
    const std::vector<Case> cases = {
        {"create over a live row", "PUT", itemA, nullptr, 409, live},
        {"stale base", "PUT", itemA, created + 7, 409, live},
        {"base for a row that never existed", "PUT", never, 3, 409, nullptr},
        {"write over a tombstone", "PUT", itemB, tombstone["revision"], 409, tombstone},
        {"create over a tombstone", "PUT", itemB, nullptr, 409, tombstone},
        {"delete with a stale base", "DELETE", itemA, created + 1, 409, live},
        {"delete a missing row", "DELETE", never, nullptr, 404, "absent"},
        {"delete a tombstone", "DELETE", itemB, nullptr, 404, "absent"},
        {"delete a tombstone with a stale base", "DELETE", itemB, 1, 409, tombstone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JsonReply reply =
            c.method == "PUT"
                ? api.putRow(token, "items", c.id, c.base, "v1.new")
                : api.call("DELETE", "/api/v1/items/" + c.id,
                           c.base.is_null() ? json(nullptr) : json{{"baseRevision", c.base}}, token);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(errorCode(reply), c.status == 409 ? "conflict" : "not_found");
        // A missing current key and one holding null mean different things, so "absent" marks the
        // cases where the key itself must not be there.
        if (c.current == "absent")
            EXPECT_FALSE(reply.body.contains("current"));
        else
            EXPECT_EQ(reply.body["current"], c.current);
    }
    // Nothing above was stored: the revision is where the two writes and the delete left it.
    EXPECT_EQ(api.sync(token).body["revision"], 3);

    // The right base updates; a delete without a base is unconditional.
    EXPECT_EQ(put("items", itemA, created, "v1.two"), 4);
    EXPECT_EQ(api.call("DELETE", "/api/v1/items/" + itemA, nullptr, token).body["revision"], 5);
}

TEST_F(DevServerRows, ItemsAndFoldersStayInALiveVaultOfTheirOwn) {
    put("vaults", vaultA, nullptr);
    const long long item = put("items", itemA, nullptr, "v1.i", {{"vaultId", vaultA}});
    put("folders", folderA, nullptr, "v1.f", {{"vaultId", vaultA}});

    // The base is right, but leaving out vaultId means the default vault, so this would move the
    // item out of vaultA; it is refused with 400.
    const auto moved = api.putRow(token, "items", itemA, item, "v1.i2");
    EXPECT_EQ(moved.status, 400) << moved.body;
    const std::string unknown = "0a6e3c52-2222-4a3e-9d7c-0000000000ff";
    EXPECT_EQ(errorCode(api.putRow(token, "items", itemB, nullptr, "v1.x", {{"vaultId", unknown}})),
              "vault_not_found");

    // Another account's vault is not a vault of this account.
    const std::string stranger = api.signUp("stranger@example.org");
    EXPECT_EQ(errorCode(api.putRow(stranger, "items", itemB, nullptr, "v1.x", {{"vaultId", vaultA}})),
              "vault_not_found");
    EXPECT_EQ(api.sync(stranger).body["items"].size(), 0u);

    // The agent is given both vaults, so that deleting one shows whether its list is trimmed.
    const std::string agent =
        server.createAgent(json{{"email", "rows@example.org"}, {"vaultIds", {vaultA, "default"}}}.dump());
    const auto deleted = api.call("DELETE", "/api/v1/vaults/" + vaultA, nullptr, token);
    ASSERT_EQ(deleted.status, 200);
    EXPECT_EQ(deleted.body["revision"], 6); // the vault, its item and its folder each got a revision

    // The three creations took revisions 1 to 3 and the deletion took 4 to 6, so a sync since 3
    // returns just the three tombstones.
    const auto page = api.sync(token, 3).body;
    ASSERT_EQ(page["vaults"].size(), 1u);
    ASSERT_EQ(page["items"].size(), 1u);
    ASSERT_EQ(page["folders"].size(), 1u);
    for (const auto& kind : {"vaults", "items", "folders"}) {
        EXPECT_EQ(page[kind][0]["deleted"], true);
        EXPECT_FALSE(page[kind][0].contains("data"));
    }
    EXPECT_EQ(api.call("GET", "/api/v1/agents", nullptr, token).body["agents"][0]["vaultIds"],
              json({"default"}));
    EXPECT_EQ(errorCode(api.putRow(token, "items", itemB, nullptr, "v1.x", {{"vaultId", vaultA}})),
              "vault_not_found");
    (void)agent;
}

// Follows the account's used bytes through each kind of removal; the numbers beside the writes are
// the revision and the total after it. Every step fills the quota to exactly 300, so a removal
// that freed too little makes the next write fail, and one that freed too much makes full() come
// out false.
TEST_F(DevServerRows, SpaceIsFreedByEveryWayARowGoes) {
    const auto limits = [&] {
        server.hook("POST", "/__test/limits", json{{"rowBytes", 200}, {"accountBytes", 300}}.dump());
    };
    // Tries to store one more byte. Where that fits, the row really is stored and takes a
    // revision, so the probe leaves no trace only while the account is full.
    const auto full = [&](const std::string& id) {
        return errorCode(api.putRow(token, "items", id, nullptr, "1")) == "quota_exceeded";
    };
    const std::string itemC = "0a6e3c52-1111-4a3e-9d7c-000000000003";
    const std::string itemD = "0a6e3c52-1111-4a3e-9d7c-000000000004";
    limits();
    put("vaults", vaultA, nullptr, std::string(94, 'v')); // 1: 100 bytes with its key
    put("folders", folderA, nullptr, std::string(100, 'f'), {{"vaultId", vaultA}}); // 2: 200
    put("items", itemA, nullptr, std::string(100, 'a'));                            // 3: 300, the whole quota
    EXPECT_TRUE(full(itemB));

    EXPECT_EQ(api.call("DELETE", "/api/v1/items/" + itemA, nullptr, token).status, 200); // 4: 200
    put("items", itemB, nullptr, std::string(100, 'b'));                                 // 5: 300
    EXPECT_TRUE(full(itemC));
    // The vault's deletion takes its folder along.
    EXPECT_EQ(api.call("DELETE", "/api/v1/vaults/" + vaultA, nullptr, token).status, 200); // 6, 7: 100
    put("items", itemC, nullptr, std::string(200, 'c'));                                   // 8: 300
    EXPECT_TRUE(full(itemD));

    // Rows dropped by a restore from backup free their space; the total survives a restart.
    server.rollback("rows@example.org", 5); // itemB alone is left: 100
    server.restart();
    // Sets the limits again, so that the restarted server works with the same quota of 300.
    limits();
    put("items", itemD, nullptr, std::string(200, 'd'));
    EXPECT_TRUE(full(itemC));
}

TEST_F(DevServerRows, SyncPagesCarryAnyTextExactly) {
    // Mixes characters that JSON must escape (quote, backslash, control characters) with DEL and
    // with characters of two, three and four UTF-8 bytes.
    const std::string odd = "v1.\"quoted\" back\\slash\nline\ttab\x01\x1f\x7f \u00e9 \u2713 \U0001F511";
    put("items", itemA, nullptr, odd, {{"vaultId", "default"}});
    const json page = api.sync(token).body;
    EXPECT_EQ(page["items"][0]["data"], odd);
    // The default vault is left out of the reply even when the client named it.
    EXPECT_EQ(page["items"][0].contains("vaultId"), false);
}

TEST_F(DevServerRows, SizeLimitsPerRowAndPerAccount) {
    server.hook("POST", "/__test/limits", json{{"rowBytes", 100}, {"accountBytes", 250}}.dump());
    // Exactly the row limit still fits; the next write, one byte longer, does not.
    EXPECT_EQ(put("items", itemA, nullptr, std::string(100, 'd')), 1);
    const auto tooBig = api.putRow(token, "items", itemB, nullptr, std::string(101, 'd'));
    EXPECT_EQ(tooBig.status, 413);
    EXPECT_EQ(errorCode(tooBig), "row_too_large");
    // A vault's protected key counts with its data: 94 + 6 bytes.
    EXPECT_EQ(put("vaults", vaultA, nullptr, std::string(94, 'v')), 2);
    // The item and the vault use 200 of the 250 bytes, so 51 more would make 251.
    const auto full = api.putRow(token, "items", itemB, nullptr, std::string(51, 'd'));
    EXPECT_EQ(full.status, 413);
    EXPECT_EQ(errorCode(full), "quota_exceeded");
    // Replacing a row counts only the difference; deleted rows free their space.
    EXPECT_EQ(put("items", itemA, 1, std::string(10, 'd')), 3);
    // Shrinking itemA from 100 to 10 bytes left 110 in use, so another 100 fit, at 210. The
    // revision is 4 because the refused writes took none.
    EXPECT_EQ(put("items", itemB, nullptr, std::string(100, 'd')), 4);
    EXPECT_EQ(api.sync(token).body["items"].size(), 2u);
}
