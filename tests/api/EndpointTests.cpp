#include "ServerFixture.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quiventra;
using namespace std::chrono_literals;

namespace {

const QString uuid = "0d1f7f38-6f0e-4b8a-9c53-3a1c2b3d4e5f";
const QString vaultUUID = "9b2e4c1a-1111-4222-8333-444455556666";
const KdfParams kdf{"argon2id13", 3, 67108864};

class Endpoints : public ServerTest {
protected:
    // The next request, whatever its path, gets this reply instead of the server's own.
    void reply(int status, const QByteArray& body) const {
        script(JSONObject{{"pathPrefix", "/"}, {"status", status}, {"bodyText", QString::fromUtf8(body)}});
    }
    void reply(int status, const QByteArray& body, const QByteArray& retryAfter) const {
        script(JSONObject{{"pathPrefix", "/"},
                          {"status", status},
                          {"bodyText", QString::fromUtf8(body)},
                          {"retryAfter", QString::fromUtf8(retryAfter)}});
    }
};

} // namespace

TEST_F(Endpoints, SendEachRequestAsSpecified) {
    struct Case {
        const char* name;
        std::function<void(const APIClient&)> call;
        const char* method;
        const char* target;
        const char* bearer; // nullptr: no Authorization header
        const char* body;   // nullptr: no body and no Content-Type
        std::chrono::milliseconds timeout;
        const char* reply;
    };
    const char* accountJSON =
        R"({"id":"a","email":"e","kdf":{"alg":"argon2id13","opslimit":3,"memlimit":67108864},)"
        R"("salt":"s","protectedVaultKey":"p","twoFactorEnabled":true,"createdAt":"c"})";
    const QByteArray meReply = "{\"account\":" + QByteArray(accountJSON) + "}";
    const QByteArray loginReply = "{\"token\":\"tok\",\"account\":" + QByteArray(accountJSON) + "}";
    const Case cases[] = {
        {"health", [](auto& c) { awaitTask(c.health()); }, "GET", "/health", nullptr, nullptr, 60s,
         R"({"ok":true,"version":"1"})"},
        {"prelogin", [](auto& c) { awaitTask(c.prelogin("e@x")); }, "POST", "/api/v1/accounts/prelogin",
         nullptr, R"({"email":"e@x"})", 60s,
         R"({"kdf":{"alg":"argon2id13","opslimit":3,"memlimit":67108864},"salt":"s"})"},
        {"register", [](auto& c) { awaitTask(c.registerAccount("e", "ak", "s", kdf, "pvk", QString())); },
         "POST", "/api/v1/accounts/register", nullptr,
         R"({"email":"e","authKey":"ak","salt":"s","kdf":{"alg":"argon2id13","opslimit":3,"memlimit":67108864},"protectedVaultKey":"pvk","inviteCode":""})",
         45s, R"({"accountId":"a"})"},
        {"register without invite", [](auto& c) { awaitTask(c.registerAccount("e", "ak", "s", kdf, "pvk")); },
         "POST", "/api/v1/accounts/register", nullptr,
         R"({"email":"e","authKey":"ak","salt":"s","kdf":{"alg":"argon2id13","opslimit":3,"memlimit":67108864},"protectedVaultKey":"pvk"})",
         45s, R"({"accountId":"a"})"},
        {"policy", [](auto& c) { awaitTask(c.signupPolicy()); }, "GET", "/api/v1/accounts/policy", nullptr,
         nullptr, 60s, R"({"registration":"open","emailVerification":false})"},
        {"verify", [](auto& c) { awaitTask(c.verifyEmail("vt", "12345678")); }, "POST",
         "/api/v1/accounts/verify-email", "vt", R"({"code":"12345678"})", 60s, ""},
        {"resend", [](auto& c) { awaitTask(c.resendVerificationEmail("vt")); }, "POST",
         "/api/v1/accounts/verify-email/resend", "vt", nullptr, 45s, "{}"},
        {"login", [](auto& c) { awaitTask(c.login("e", "ak", "Desk", DeviceType::macos, std::nullopt)); },
         "POST", "/api/v1/auth/login", nullptr,
         R"({"email":"e","authKey":"ak","deviceName":"Desk","deviceType":"macos"})", 60s,
         loginReply.constData()},
        {"login with code", [](auto& c) { awaitTask(c.login("e", "ak", "Desk", DeviceType::cli, "123456")); },
         "POST", "/api/v1/auth/login", nullptr,
         R"({"email":"e","authKey":"ak","deviceName":"Desk","deviceType":"cli","totpCode":"123456"})", 60s,
         loginReply.constData()},
        {"logout", [](auto& c) { awaitTask(c.logout("")); }, "POST", "/api/v1/auth/logout", "", nullptr, 60s,
         "not json"},
        {"me", [](auto& c) { awaitTask(c.me("st")); }, "GET", "/api/v1/accounts/me", "st", nullptr, 60s,
         meReply.constData()},
        {"change password",
         [](auto& c) { awaitTask(c.changePassword("st", "cur", "new", "ns", kdf, "npvk")); }, "POST",
         "/api/v1/accounts/change-password", "st",
         R"({"currentAuthKey":"cur","newAuthKey":"new","newSalt":"ns","newKdf":{"alg":"argon2id13","opslimit":3,"memlimit":67108864},"newProtectedVaultKey":"npvk"})",
         60s, "[]"},
        {"delete account", [](auto& c) { awaitTask(c.deleteAccount("st", "ak")); }, "POST",
         "/api/v1/accounts/delete", "st", R"({"authKey":"ak"})", 60s, ""},
        {"2fa setup", [](auto& c) { awaitTask(c.twoFactorSetup("st")); }, "POST",
         "/api/v1/accounts/2fa/setup", "st", nullptr, 60s,
         R"({"secret":"S","otpauthUri":"otpauth://totp/x"})"},
        {"2fa enable", [](auto& c) { awaitTask(c.twoFactorEnable("st", "123456", "ak")); }, "POST",
         "/api/v1/accounts/2fa/enable", "st", R"({"code":"123456","authKey":"ak"})", 60s,
         R"({"recoveryCodes":[]})"},
        {"2fa disable", [](auto& c) { awaitTask(c.twoFactorDisable("st", "ak", "123456")); }, "POST",
         "/api/v1/accounts/2fa/disable", "st", R"({"authKey":"ak","code":"123456"})", 60s, "{}"},
        {"sync", [](auto& c) { awaitTask(c.sync("st", 0, 500)); }, "GET", "/api/v1/sync?since=0&limit=500",
         "st", nullptr, 60s, R"({"revision":1})"},
        {"put item", [](auto& c) { awaitTask(c.putItem("st", uuid, "v1.d", std::nullopt, "default")); },
         "PUT", "/api/v1/items/0d1f7f38-6f0e-4b8a-9c53-3a1c2b3d4e5f", "st",
         R"({"data":"v1.d","baseRevision":null})", 60s, R"({"revision":8})"},
        {"put item in a vault", [](auto& c) { awaitTask(c.putItem("st", uuid, "", 3, vaultUUID)); }, "PUT",
         "/api/v1/items/0d1f7f38-6f0e-4b8a-9c53-3a1c2b3d4e5f", "st",
         R"({"data":"","baseRevision":3,"vaultId":"9b2e4c1a-1111-4222-8333-444455556666"})", 60s,
         R"({"revision":8})"},
        {"put folder", [](auto& c) { awaitTask(c.putFolder("st", uuid, "v1.f", 2)); }, "PUT",
         "/api/v1/folders/0d1f7f38-6f0e-4b8a-9c53-3a1c2b3d4e5f", "st", R"({"data":"v1.f","baseRevision":2})",
         60s, R"({"revision":8})"},
        {"put vault", [](auto& c) { awaitTask(c.putVault("st", uuid, "v1.m", "v1.k", std::nullopt)); }, "PUT",
         "/api/v1/vaults/0d1f7f38-6f0e-4b8a-9c53-3a1c2b3d4e5f", "st",
         R"({"data":"v1.m","baseRevision":null,"protectedKey":"v1.k"})", 60s, R"({"revision":8})"},
        {"delete item", [](auto& c) { awaitTask(c.deleteItem("st", uuid, 7)); }, "DELETE",
         "/api/v1/items/0d1f7f38-6f0e-4b8a-9c53-3a1c2b3d4e5f", "st", R"({"baseRevision":7})", 60s,
         R"({"revision":9})"},
        {"delete folder", [](auto& c) { awaitTask(c.deleteFolder("st", uuid, std::nullopt)); }, "DELETE",
         "/api/v1/folders/0d1f7f38-6f0e-4b8a-9c53-3a1c2b3d4e5f", "st", nullptr, 60s, R"({"revision":9})"},
        {"delete vault", [](auto& c) { awaitTask(c.deleteVault("st", uuid, 1)); }, "DELETE",
         "/api/v1/vaults/0d1f7f38-6f0e-4b8a-9c53-3a1c2b3d4e5f", "st", R"({"baseRevision":1})", 60s,
         R"({"revision":9})"},
        {"agents", [](auto& c) { awaitTask(c.agents("st")); }, "GET", "/api/v1/agents", "st", nullptr, 60s,
         R"({"agents":[]})"},
        {"revoke agent", [](auto& c) { awaitTask(c.revokeAgent("st", uuid)); }, "DELETE",
         "/api/v1/agents/0d1f7f38-6f0e-4b8a-9c53-3a1c2b3d4e5f", "st", nullptr, 60s, "gone"},
        {"devices", [](auto& c) { awaitTask(c.devices("st")); }, "GET", "/api/v1/devices", "st", nullptr, 60s,
         R"({"devices":[]})"},
        {"revoke numbered device", [](auto& c) { awaitTask(c.revokeDevice("st", "42")); }, "DELETE",
         "/api/v1/devices/42", "st", nullptr, 60s, ""},
        {"revoke odd device", [](auto& c) { awaitTask(c.revokeDevice("st", "a b/c.é")); }, "DELETE",
         "/api/v1/devices/a%20b%2Fc%2E%C3%A9", "st", nullptr, 60s, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply(200, c.reply);
        server.clearRequestLog();
        c.call(client);
        const auto seen = requests();
        ASSERT_EQ(seen.size(), 1);
        const QJsonObject& request = seen.first();
        EXPECT_EQ(request["method"].toString(), c.method);
        EXPECT_EQ(request["target"].toString(), c.target);
        EXPECT_EQ(headerOf(request, "Accept"), "application/json");
        if (c.bearer)
            // The server's log trims header values, so an empty token shows as "Bearer".
            EXPECT_EQ(headerOf(request, "Authorization").value_or("").trimmed(),
                      ("Bearer " + QString(c.bearer)).trimmed());
        else
            EXPECT_FALSE(headerOf(request, "Authorization"));
        const QByteArray body = request["body"].toString().toUtf8();
        if (c.body) {
            EXPECT_EQ(headerOf(request, "Content-Type"), "application/json");
            EXPECT_EQ(JSONValue::parse(body), JSONValue::parse(QByteArray(c.body)));
        } else {
            EXPECT_FALSE(headerOf(request, "Content-Type"));
            EXPECT_TRUE(body.isEmpty());
        }
        EXPECT_EQ(lastTimeout(), c.timeout);
    }
}

TEST_F(Endpoints, DecodeTheirReplies) {
    reply(200, R"({"accountId":"a1","emailVerification":{"required":true,"emailSent":true}})");
    EXPECT_EQ(awaitTask(client.registerAccount("e", "ak", "s", kdf, "pvk")), "a1");

    reply(200, R"({"recoveryCodes":["one","two"],"extra":1})");
    EXPECT_EQ(awaitTask(client.twoFactorEnable("st", "1", "ak")), (QStringList{"one", "two"}));

    reply(200, R"({"revision":5,"hasMore":true,"items":[{"id":"i","revision":5,"data":"v1.x"}],)"
               R"("vaults":[{"id":"v","revision":4,"protectedKey":"v1.k","data":"v1.m"}]})");
    const SyncResponse page = awaitTask(client.sync("st", 2, 500));
    EXPECT_EQ(page.revision, 5);
    EXPECT_TRUE(page.hasMore);
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].data, "v1.x");
    EXPECT_EQ(page.vaults[0].protectedKey, "v1.k");

    reply(200, R"({"devices":[{"id":7,"current":true},{"id":"d2","name":"Laptop"}],"agents":5})");
    const QList<Device> devices = awaitTask(client.devices("st"));
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].id, "7");
    EXPECT_TRUE(devices[0].current);
    EXPECT_EQ(devices[1].name, "Laptop");

    reply(200, R"({"revision":8,"note":"x"})");
    EXPECT_EQ(awaitTask(client.putItem("st", uuid, "v1.d", 7)), 8);
}

TEST_F(Endpoints, RefuseRepliesOfTheWrongShapeWithTheirStatus) {
    const char* account = R"({"id":"a","email":"e","kdf":{"alg":"a","opslimit":1,"memlimit":1},"salt":"s",)"
                          R"("protectedVaultKey":"p","twoFactorEnabled":false,"createdAt":"c"})";
    struct Case {
        const char* name;
        std::function<void()> call;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"bare account", [&] { awaitTask(client.me("st")); }, 200, account},
        {"no recovery codes", [&] { awaitTask(client.twoFactorEnable("st", "1", "a")); }, 200, "{}"},
        {"policy not a policy", [&] { awaitTask(client.signupPolicy()); }, 200,
         R"({"registration":"maybe"})"},
        {"sync without revision", [&] { awaitTask(client.sync("st", 0, 500)); }, 206, R"({"items":[]})"},
        {"revision as text", [&] { awaitTask(client.putItem("st", uuid, "d", 1)); }, 201,
         R"({"revision":"8"})"},
        {"empty write reply", [&] { awaitTask(client.deleteItem("st", uuid, 1)); }, 200, ""},
        {"agents null", [&] { awaitTask(client.agents("st")); }, 200, R"({"agents":null})"},
        {"agents missing", [&] { awaitTask(client.agents("st")); }, 200, "{}"},
        {"one bad agent", [&] { awaitTask(client.agents("st")); }, 200, R"({"agents":[{"id":"g"}]})"},
        {"one bad device", [&] { awaitTask(client.devices("st")); }, 200,
         R"({"devices":[{"id":"d"},{"id":1.5}]})"},
        {"empty health", [&] { awaitTask(client.health()); }, 200, ""},
    };
    for (const Case& c : cases) {
        reply(c.status, c.body);
        const auto error = failureOf(c.call);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(*error, APIError(c.status, "invalid_response", "The server sent something unexpected."))
            << c.name;
    }
}

TEST_F(Endpoints, TreatAMissingPolicyEndpointAsTheLegacyPolicy) {
    reply(404, R"({"error":{"code":"not_found","message":"No such route"}})");
    EXPECT_EQ(awaitTask(client.signupPolicy()), SignupPolicy::legacy());
    reply(500, "");
    const auto error = failureOf([&] { awaitTask(client.signupPolicy()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 500);
}

TEST_F(Endpoints, WorkThroughAnAccountsLifeOnTheServer) {
    const QString email = "life@example.com", authKey = QString(43, 'A'), salt = QString(22, 'A');
    EXPECT_EQ(awaitTask(client.signupPolicy()), SignupPolicy::legacy());
    const QString accountId =
        awaitTask(client.registerAccount(email, authKey, salt, kdf, "v1.sealedvaultkey"));
    EXPECT_EQ(awaitTask(client.prelogin(email)), (PreloginResponse{kdf, salt}));

    const LoginResponse session =
        awaitTask(client.login(email, authKey, "Desk", DeviceType::macos, std::nullopt));
    EXPECT_EQ(session.account.id, accountId);
    EXPECT_EQ(session.account.email, email);
    EXPECT_FALSE(session.account.twoFactorEnabled);
    EXPECT_EQ(awaitTask(client.me(session.token)), session.account);
    const QString token = session.token;

    const qint64 created = awaitTask(client.putItem(token, uuid, "v1.first", std::nullopt, "default"));
    auto error = failureOf([&] { awaitTask(client.putItem(token, uuid, "v1.second", std::nullopt)); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isConflict());
    ASSERT_TRUE(error->current());
    EXPECT_EQ(error->current()->data, "v1.first");
    EXPECT_EQ(error->current()->revision, created);

    error = failureOf([&] { awaitTask(client.putItem(token, vaultUUID, "v1.x", 4)); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isConflict());
    EXPECT_TRUE(error->rowMissing());

    const SyncResponse page = awaitTask(client.sync(token, 0, APIClient::syncPageLimit));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].id, uuid);
    EXPECT_EQ(page.items[0].vaultId, std::nullopt);
    EXPECT_GE(page.revision, created);
    const qint64 deleted = awaitTask(client.deleteItem(token, uuid, created));
    EXPECT_GT(deleted, created);
    EXPECT_TRUE(awaitTask(client.sync(token, deleted, 500)).items.isEmpty());

    const QList<Device> devices = awaitTask(client.devices(token));
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].name, "Desk");
    EXPECT_TRUE(devices[0].current);

    const QString agentId =
        QString::fromStdString(server.createAgent(R"({"email":"life@example.com","name":"Bot"})"));
    QList<AgentSummary> agents = awaitTask(client.agents(token));
    ASSERT_EQ(agents.size(), 1);
    EXPECT_EQ(agents[0].id, agentId);
    EXPECT_FALSE(agents[0].canWrite());
    awaitTask(client.revokeAgent(token, agentId));

    EXPECT_FALSE(awaitTask(client.twoFactorSetup(token)).secret.isEmpty());
    awaitTask(client.logout(token));
    error = failureOf([&] { awaitTask(client.me(token)); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isUnauthorized());
    EXPECT_EQ(error->errorDescription(),
              "Email or master password is not correct, or the session has ended.");
}

TEST_F(Endpoints, CarryRetryAfterOfErrorReplies) {
    reply(429, R"({"error":{"code":"rate_limited","message":"Slow"}})", "30");
    auto error = failureOf([&] { awaitTask(client.prelogin("e")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->retryAfter(), 30);
    EXPECT_EQ(error->errorDescription(), "Too many attempts. Try again in 30 seconds.");

    script(JSONObject{
        {"path", "/api/v1/sync"},
        {"status", 503},
        {"retryAfterDateIn", 600},
        {"body", JSONObject{{"error", JSONObject{{"code", "unavailable"}, {"message", "Busy."}}}}}});
    error = failureOf([&] { awaitTask(client.sync("st", 0, 500)); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isRateLimited());
    ASSERT_TRUE(error->retryAfter());
    EXPECT_NEAR(*error->retryAfter(), 600, 2);
    EXPECT_EQ(error->errorDescription(), "The server is busy. Try again in 10 minutes.");
}

TEST_F(Endpoints, RefuseIdsThatAreNotCanonicalBeforeSending) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const QString upper = uuid.toUpper();
    const Case cases[] = {
        {"upper-case item", [&] { awaitTask(client.putItem("st", upper, "d", 1)); }, "Invalid id."},
        {"braced folder", [&] { awaitTask(client.putFolder("st", "{" + uuid + "}", "d", 1)); },
         "Invalid id."},
        {"36 characters, not a uuid", [&] { awaitTask(client.deleteItem("st", QString(36, 'z'), 1)); },
         "Invalid id."},
        {"vault id Default", [&] { awaitTask(client.putItem("st", uuid, "d", 1, "Default")); },
         "Invalid id."},
        {"default vault write", [&] { awaitTask(client.putVault("st", "default", "d", "k", 1)); },
         "The default vault has no row."},
        {"default vault delete", [&] { awaitTask(client.deleteVault("st", "default", 1)); },
         "The default vault has no row."},
        {"upper-case agent", [&] { awaitTask(client.revokeAgent("st", upper)); }, "Invalid id."},
        {"empty device", [&] { awaitTask(client.revokeDevice("st", "")); }, "Invalid device id."},
        {"device with a lone surrogate",
         [&] { awaitTask(client.revokeDevice("st", QString(QChar(0xD800)))); }, "Invalid device id."},
    };
    for (const Case& c : cases) {
        const auto error = failureOf(c.call);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(*error, APIError(0, "bad_request", c.message)) << c.name;
    }
    EXPECT_TRUE(requests().isEmpty());
}
