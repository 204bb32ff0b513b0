/*
 * Runs account reads through VaultClient's request wrapper and checks how each kind of server
 * reply comes out: as a result, as a VaultError or as an unchanged APIError. VaultClientTestAccess
 * sets the client's private state directly, so no password or sign-in is needed. Engine joins a
 * dev server, a memory storage and a client, and a test sets a scripted reply before each read.
 * The tests also check what a failure does to the client's state and storage, and whether a
 * request was sent at all.
 */
#include "EngineTestSupport.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/cache/MemoryVaultStorage.h"
#include "QuiventraKit/model/json/JSONValue.h"
#include "QuiventraKit/security/MemoryBiometricKeyStore.h"
#include "QuiventraKit/settings/DeviceInfo.h"

#include <gtest/gtest.h>

namespace quiventra {

// Puts an engine into the unlocked state by hand and runs account reads through its wrapper, until
// the operations that unlock and sync drive it end to end.
struct VaultClientTestAccess {
    // Sets the key, token and state without deriving anything. The key is just 32 bytes of 'k'. A
    // token of nullopt gives an unlocked client without a session, a state the last test needs.
    static void unlock(VaultClient& client, std::optional<QString> token) {
        client.m_vaultKey = SecretBytes::copyOf(QByteArray(32, 'k'));
        client.m_token = std::move(token);
        client.assign(client.m_state, VaultClient::State::unlocked, &VaultClient::stateChanged);
    }
    static qint64 generation(const VaultClient& client) { return client.m_generation; }
    static void requireSession(const VaultClient& client) { (void)client.requireSession(); }
    // One wrapped account read; `during` runs once the request is under way.
    static QCoro::Task<> read(VaultClient& client, RequestScope scope, std::function<void()> during = {}) {
        const APIClient api(client.serverURL(), client.configuration().session);
        // A coroutine made from a lambda reads its captures from the lambda object, so body is a
        // named local that lives in this frame until the co_await below has finished.
        auto body = [api, during]() -> QCoro::Task<Account> {
            // Runs after the wrapper has let the body start and before api.me is called, so a lock
            // made here comes after the wrapper's own checks at the start.
            if (during)
                during();
            return api.me(QStringLiteral("token"));
        };
        co_await client.authorized<Account>(scope, body);
    }
};

} // namespace quiventra

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

const QByteArray accountBody =
    R"({"account":{"id":"acc-1","email":"ann@example.com","kdf":{"alg":"argon2id13",)"
    R"("opslimit":3,"memlimit":67108864},"salt":"c2FsdHNhbHRzYWx0c2FsdA",)"
    R"("protectedVaultKey":"v1.AAAA","twoFactorEnabled":false,)"
    R"("createdAt":"2024-01-01T00:00:00.000Z"}})";

// Every reply of these tests is scripted on the dev server, so its own handlers never answer.
std::string reply(int status, const QByteArray& body, const std::string& extra = {}) {
    return R"({"path":"/api/v1/accounts/me","status":)" + std::to_string(status) + R"(,"body":)" +
           body.toStdString() + extra + "}";
}

// Builds the error body around the code. The extra text goes in after the body and must bring its
// own leading comma: with 429 and ,"retryAfter":30 the script ends in
// "message":"x"}},"retryAfter":30}.
std::string errorReply(int status, const char* code, const std::string& extra = {}) {
    return reply(status, QByteArray(R"({"error":{"code":")") + code + R"(","message":"x"}})", extra);
}

struct Engine {
    // Declared first, so the server is running before the client is made and is stopped only after
    // the client is gone.
    test::DevServerProcess server;
    std::shared_ptr<MemoryVaultStorage> storage =
        std::make_shared<MemoryVaultStorage>(CachedVault("http://127.0.0.1", sampleAccount()));
    std::unique_ptr<VaultClient> client;

    explicit Engine(bool offline = false) {
        application();
        // Replaces the cache from the initializer above, whose address has no port of this server.
        // It has to happen before the client is made, since the client takes the server's address
        // from the stored cache and not from the configuration's URL.
        storage->save(CachedVault(QString::fromStdString(server.baseUrl()), sampleAccount()));
        VaultClient::Configuration configuration(
            storage,
            std::make_shared<MemoryBiometricKeyStore>(
                BiometricAvailability::available(BiometricKind::touchID)),
            DeviceInfo::name(), DeviceInfo::type, APIClient::makeDefaultSession(),
            QUrl("https://unused.example"));
        configuration.offlineOnly = offline;
        client = std::make_unique<VaultClient>(std::move(configuration));
        VaultClientTestAccess::unlock(*client, QStringLiteral("token"));
    }

    void setScript(const std::string& script) const {
        // Removes the previous script first, so that a test which sets several replies in turn
        // gets the newest one.
        server.clearScripts();
        server.scriptReply(script);
    }

    // The requests that reached the server.
    qsizetype requestsSent() const { return test::loggedRequests(server).size(); }

    // Gives the code of a VaultError, or nullopt when the read succeeds. An APIError is not caught
    // and reaches the caller, so tests that expect one call the access struct directly.
    std::optional<Code> read(RequestScope scope, std::function<void()> during = {}) {
        try {
            awaitTask(VaultClientTestAccess::read(*client, scope, std::move(during)));
            return std::nullopt;
        } catch (const VaultError& error) {
            return error.code();
        }
    }
};

} // namespace

TEST(RequestWrapper, AnEndedSessionSignsTheDeviceOut) {
    Engine engine;
    engine.setScript(errorReply(401, "unauthorized"));
    EXPECT_EQ(engine.read(RequestScope::read), Code::sessionEnded);
    EXPECT_EQ(engine.client->state(), VaultClient::State::loggedOut);
    EXPECT_EQ(engine.client->account(), std::nullopt);
    // Signing out removes the stored cache as well, not only the account in memory.
    EXPECT_EQ(engine.storage->load(), std::nullopt);
    EXPECT_TRUE(
        engine.client->signedOutMessage()->startsWith("You were signed out because this device's session"));
}

TEST(RequestWrapper, ASessionEndedAfterALockDuringTheRequestClearsNothing) {
    Engine engine;
    engine.setScript(errorReply(401, "unauthorized"));
    // The caller still gets sessionEnded, but because the vault was locked in the meantime the
    // reply may no longer sign the device out: the cache stays and no message is set.
    EXPECT_EQ(engine.read(RequestScope::write, [&] { engine.client->lock(); }), Code::sessionEnded);
    EXPECT_EQ(engine.client->state(), VaultClient::State::locked);
    EXPECT_NE(engine.storage->load(), std::nullopt);
    EXPECT_EQ(engine.client->signedOutMessage(), std::nullopt);
}

TEST(RequestWrapper, MapsAWrongPasswordAndPassesOtherErrorsUnchanged) {
    Engine engine;
    // The status is 401 as for an ended session, and only the code in the body differs.
    // "unauthorized" signs the device out, while "invalid_password" leaves the vault unlocked.
    engine.setScript(errorReply(401, "invalid_password"));
    EXPECT_EQ(engine.read(RequestScope::confirm), Code::wrongPassword);
    EXPECT_EQ(engine.client->state(), VaultClient::State::unlocked);

    engine.setScript(errorReply(409, "conflict"));
    try {
        awaitTask(VaultClientTestAccess::read(*engine.client, RequestScope::write));
        ADD_FAILURE() << "no error";
    } catch (const APIError& error) {
        EXPECT_EQ(error.status(), 409);
        EXPECT_EQ(error.code(), "conflict");
    }
    engine.setScript(reply(200, accountBody));
    EXPECT_EQ(engine.read(RequestScope::write), std::nullopt);
}

TEST(RequestWrapper, ARateLimitHoldsBackItsScopeWithoutARequest) {
    Engine engine;
    engine.setScript(errorReply(429, "rate_limited", R"(,"retryAfter":30)"));
    // The first 429 comes through as the server's APIError. The next read in the same scope fails
    // with VaultError rateLimited before anything is sent, although the server would now answer
    // 200.
    EXPECT_THROW(awaitTask(VaultClientTestAccess::read(*engine.client, RequestScope::read)), APIError);
    const qsizetype sent = engine.requestsSent();

    engine.setScript(reply(200, accountBody));
    EXPECT_EQ(engine.read(RequestScope::read), Code::rateLimited);
    EXPECT_EQ(engine.requestsSent(), sent);
    // The limit belongs to RequestScope::read alone, so a write goes out at once and adds exactly
    // one request.
    EXPECT_EQ(engine.read(RequestScope::write), std::nullopt);
    EXPECT_EQ(engine.requestsSent(), sent + 1);
}

TEST(RequestWrapper, OfflineNothingIsSent) {
    Engine engine(true);
    engine.setScript(reply(200, accountBody));
    EXPECT_EQ(engine.read(RequestScope::read), Code::offlineOnly);
    EXPECT_EQ(engine.requestsSent(), 0);
}

TEST(RequestWrapper, RequireSessionChecksStateBeforeModeAndToken) {
    const auto failure = [](const VaultClient& client) -> std::optional<Code> {
        try {
            VaultClientTestAccess::requireSession(client);
            return std::nullopt;
        } catch (const VaultError& error) {
            return error.code();
        }
    };
    Engine offline(true);
    // Locked and offline at the same time: the lock is reported first, and offlineOnly shows only
    // after the unlock.
    offline.client->lock();
    EXPECT_EQ(failure(*offline.client), Code::locked);
    VaultClientTestAccess::unlock(*offline.client, QStringLiteral("token"));
    EXPECT_EQ(failure(*offline.client), Code::offlineOnly);

    Engine engine;
    VaultClientTestAccess::unlock(*engine.client, std::nullopt);
    EXPECT_EQ(failure(*engine.client), Code::sessionEnded);
    const qint64 before = VaultClientTestAccess::generation(*engine.client);
    // Logging out works without a token, and it raises the generation as well as changing the
    // state.
    awaitTask(engine.client->logout());
    EXPECT_EQ(failure(*engine.client), Code::notLoggedIn);
    EXPECT_GT(VaultClientTestAccess::generation(*engine.client), before);
}
