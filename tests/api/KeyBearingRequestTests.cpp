// The requests whose bodies carry authentication keys (password change, account deletion, the
// two-factor switches): the transport zeroes the body it was handed, for every holder of its bytes,
// as soon as it is sent, so that none of it waits in memory for the reply; the server gets it whole.
#include "ServerFixture.h"

#include <QJsonDocument>

#include <algorithm>

using namespace quiventra;
using namespace std::chrono_literals;

namespace {

using KeyBearingRequest = ServerTest;

bool allZero(const QByteArray& bytes) {
    return !bytes.isEmpty() && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

} // namespace

TEST_F(KeyBearingRequest, IsZeroedOnceSentWhileItsReplyIsAwaited) {
    const KdfParams kdf{"argon2id13", 3, 67108864};
    struct Case {
        const char* name;
        const char* path;
        std::function<QCoro::Task<>(const APIClient&)> send;
        const char* body;
    };
    const Case cases[] = {
        {"password change", "/api/v1/accounts/change-password",
         [&kdf](const APIClient& c) {
             return c.changePassword("st", "current-key", "new-key", "s", kdf, "p");
         },
         R"({"currentAuthKey":"current-key","newAuthKey":"new-key","newSalt":"s",)"
         R"("newKdf":{"alg":"argon2id13","opslimit":3,"memlimit":67108864},"newProtectedVaultKey":"p"})"},
        {"account deletion", "/api/v1/accounts/delete",
         [](const APIClient& c) { return c.deleteAccount("st", "the-key"); }, R"({"authKey":"the-key"})"},
        {"two-factor on", "/api/v1/accounts/2fa/enable",
         [](const APIClient& c) -> QCoro::Task<> { co_await c.twoFactorEnable("st", "123456", "the-key"); },
         R"({"code":"123456","authKey":"the-key"})"},
        {"two-factor off", "/api/v1/accounts/2fa/disable",
         [](const APIClient& c) { return c.twoFactorDisable("st", "the-key", "123456"); },
         R"({"authKey":"the-key","code":"123456"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A session of its own, closed at the end to end the held exchange.
        const std::shared_ptr<NetworkSession> held = makeSession(60s);
        std::mutex seenMutex;
        std::optional<HTTPRequest> seen; // shares the body's bytes with the transport's copy
        held->setRequestObserver([&](const HTTPRequest& request) {
            std::lock_guard lock(seenMutex);
            seen = request;
        });
        server.clearRequestLog();
        script(JSONObject{{"path", c.path}, {"delayMs", 60000}});

        const APIClient sender(client.baseURL(), held);
        QCoro::Task<> sending = c.send(sender);
        ASSERT_TRUE(eventually([&] { return requests().size() == 1; }));
        EXPECT_EQ(quiventra::test::bodyOf(requests()[0]), QJsonDocument::fromJson(c.body).object());
        EXPECT_TRUE(eventually([&] {
            std::lock_guard lock(seenMutex);
            return seen && seen->secretBody && seen->body && allZero(*seen->body);
        })) << "the body is still there while the reply is awaited";

        held->close();
        EXPECT_TRUE(failureOf([&] { awaitTask(std::move(sending)); }));
        server.clearScripts();
    }
}
