/*
 * Sends a table of faulty requests to one development server and checks that each is refused with
 * a JSON error body. The rows cover ids, stored rows, sync parameters, registration, login and the
 * server's own test endpoints. All of them run against the same account in the same process, so
 * the checks after the loop can show that none of the requests left a trace.
 */
#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

using namespace quiventra::test;
using nlohmann::json;

namespace {

// A canonical lower-case UUID for the rows whose fault lies elsewhere, so that the id isn't what
// gets them refused.
const std::string good = "5d1c0f2e-0000-4000-8000-000000000001";

// A row without a status expects 400; only the oversized body sets another, 413. The field what
// goes into the trace, so a failure names its row.
struct BadRequest {
    const char* what;
    std::string method;
    std::string path;
    std::string body;
    int status = 400;
};

} // namespace

// Refused input gets a clear error body and leaves nothing stored.
TEST(DevServerBadInput, IsRefusedWithAClearErrorAndStoresNothing) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string token = api.signUp("bad@example.org");
    const json reg = ServerClient::registration("new@example.org", ServerClient::authKey('n'));
    // Starts from a complete registration and changes a single field, so that this field is the
    // reason for the refusal. A discarded value removes the key instead of setting it.
    auto regWith = [&](const char* key, const json& value) {
        json body = reg;
        if (value.is_discarded())
            body.erase(key);
        else
            body[key] = value;
        return body.dump();
    };
    // Discarded is a state no JSON text can hold, which makes it usable as a marker. A plain null
    // wouldn't do, as it would be sent as the field's value.
    const json dropKey = json(json::value_t::discarded);
    // A complete body for an item. For a vault it lacks protectedKey, which is the fault in the
    // row "vault without its key".
    const std::string row = R"({"data":"v1.d","baseRevision":null})";

    // Some rows sit just beside a valid value. The first id is good in capitals. A salt of 20
    // characters holds 120 bits, 15 bytes, one short of 16; the next has the full 22 characters
    // but contains a +. The clock step of 9223372036854775 seconds still fits 64 bits as
    // milliseconds, with 807 to spare, so adding the present time is what would overflow. The step
    // of -4000000000 seconds goes back some 126 years.
    const std::vector<BadRequest> cases = {
        {"upper-case id", "PUT", "/api/v1/items/5D1C0F2E-0000-4000-8000-000000000001", row},
        {"id in braces", "PUT", "/api/v1/items/{" + good + "}", row},
        {"id that is no UUID", "PUT", "/api/v1/folders/5d1c0f2e-0000-4000-8000-00000000000g", row},
        {"the default vault", "PUT", "/api/v1/vaults/default",
         R"({"data":"v1.d","baseRevision":null,"protectedKey":"k"})"},
        {"delete by a bad id", "DELETE", "/api/v1/items/42", ""},
        {"malformed JSON", "PUT", "/api/v1/items/" + good, R"({"data":"v1.d",)"},
        {"a JSON array", "PUT", "/api/v1/items/" + good, "[1,2]"},
        {"data as a number", "PUT", "/api/v1/items/" + good, R"({"data":5,"baseRevision":null})"},
        {"empty data", "PUT", "/api/v1/items/" + good, R"({"data":"","baseRevision":null})"},
        {"no data", "PUT", "/api/v1/items/" + good, R"({"baseRevision":null})"},
        {"base revision as text", "PUT", "/api/v1/items/" + good, R"({"data":"v1.d","baseRevision":"0"})"},
        {"base revision with a fraction", "PUT", "/api/v1/items/" + good,
         R"({"data":"v1.d","baseRevision":1.5})"},
        {"vault id as a number", "PUT", "/api/v1/items/" + good,
         R"({"data":"v1.d","baseRevision":null,"vaultId":7})"},
        {"vault id not canonical", "PUT", "/api/v1/items/" + good,
         R"({"data":"v1.d","baseRevision":null,"vaultId":"Default"})"},
        {"vault without its key", "PUT", "/api/v1/vaults/" + good, row},
        {"delete body not JSON", "DELETE", "/api/v1/items/" + good, "{"},
        {"delete base as text", "DELETE", "/api/v1/items/" + good, R"({"baseRevision":"1"})"},
        {"negative since", "GET", "/api/v1/sync?since=-1", ""},
        {"since as a word", "GET", "/api/v1/sync?since=abc", ""},
        {"limit of zero", "GET", "/api/v1/sync?limit=0", ""},
        {"oversized body", "PUT", "/api/v1/items/" + good,
         R"({"baseRevision":null,"data":")" + std::string(2 * 1024 * 1024, 'x') + "\"}", 413},
        {"register: e-mail without @", "POST", "/api/v1/accounts/register",
         regWith("email", "new.example.org")},
        {"register: e-mail ending in @", "POST", "/api/v1/accounts/register", regWith("email", "new@")},
        {"register: salt of 15 bytes", "POST", "/api/v1/accounts/register",
         regWith("salt", "AAECAwQFBgcICQoLDA0O")},
        {"register: salt not base64", "POST", "/api/v1/accounts/register",
         regWith("salt", "AAECAwQFBgcICQoLDA0O+w")},
        {"register: kdf as text", "POST", "/api/v1/accounts/register", regWith("kdf", "argon2id13")},
        {"register: kdf limit as text", "POST", "/api/v1/accounts/register",
         regWith("kdf", {{"alg", "argon2id13"}, {"opslimit", "3"}, {"memlimit", 67108864}})},
        {"register: no vault key", "POST", "/api/v1/accounts/register",
         regWith("protectedVaultKey", dropKey)},
        {"register: auth key as a number", "POST", "/api/v1/accounts/register", regWith("authKey", 12)},
        {"login: not JSON", "POST", "/api/v1/auth/login", "email=bad@example.org"},
        {"login: e-mail as a list", "POST", "/api/v1/auth/login",
         R"({"email":["bad@example.org"],"authKey":"x"})"},
        {"2fa enable: no body", "POST", "/api/v1/accounts/2fa/enable", ""},
        {"test rows: deleted as text", "POST", "/__test/rows",
         R"({"email":"bad@example.org","kind":"item","deleted":"yes"})"},
        {"test rows: revision as text", "POST", "/__test/rows",
         R"({"email":"bad@example.org","kind":"item","revision":"3"})"},
        {"test rows: data as a number", "POST", "/__test/rows",
         R"({"email":"bad@example.org","kind":"item","data":5})"},
        {"test limits: row size as text", "POST", "/__test/limits", R"({"rowBytes":"big"})"},
        {"test limits: no time for a request", "POST", "/__test/limits", R"({"requestTimeoutMs":0})"},
        {"test limits: no idle time", "POST", "/__test/limits", R"({"keepAliveTimeoutMs":0})"},
        {"test clock: past the year 9999", "POST", "/__test/clock", R"({"advanceSeconds":9223372036854775})"},
        {"test clock: before 1970", "POST", "/__test/clock", R"({"advanceSeconds":-4000000000})"},
        {"test script: a date centuries away", "POST", "/__test/script",
         R"({"path":"/health","retryAfterDateIn":9223372036854775807})"},
    };
    for (const BadRequest& c : cases) {
        SCOPED_TRACE(c.what);
        // The token goes with every request, so a row can't be refused merely for not being signed
        // in.
        const auto reply = server.request(c.method, c.path, c.body, token);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // With exceptions off, a body that isn't JSON comes back as discarded and fails the
        // is_object check, which prints it. That ASSERT ends the whole test, so the remaining rows
        // aren't run.
        const json body = json::parse(reply.body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << reply.body;
        EXPECT_EQ(body["error"]["code"], c.status == 400 ? "bad_request" : "payload_too_large");
        EXPECT_FALSE(body["error"]["message"].get<std::string>().empty());
    }

    // Revision 0 means that none of the refused writes to items, folders or vaults, nor the test
    // rows, moved the account on.
    EXPECT_EQ(api.sync(token).body["revision"], 0);
    // Most register rows carried this very address, so a 201 instead of 409 shows that none of
    // them created the account.
    EXPECT_EQ(api.registerAccount("new@example.org", ServerClient::authKey('n')).status, 201);
    EXPECT_EQ(api.call("GET", "/api/v1/accounts/me", nullptr, token).body["account"]["twoFactorEnabled"],
              false);
}
