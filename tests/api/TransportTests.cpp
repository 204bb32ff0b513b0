#include "QtPrinters.h"
#include "ScriptedServer.h"

#include "QuiventraKit/api/APIClient.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quiventra;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<NetworkSession> quickSession() {
    NetworkSession::Options options;
    options.idleTimeout = 2s;
    options.resourceTimeout = 400ms;
    return std::make_shared<NetworkSession>(options);
}

APIClient clientFor(const QByteArray& base, APIClient::ResponseLimits limits = {}) {
    return APIClient(QUrl(QString::fromUtf8(base)), quickSession(), limits);
}

APIClient::Operation get(QString path) {
    return {"GET", std::move(path), std::nullopt, {}, std::nullopt, {}};
}

// The APIError an operation fails with, or nothing when it succeeds.
std::optional<APIError> failure(const APIClient& client, const APIClient::Operation& operation) {
    try {
        client.send(operation);
    } catch (const APIError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST(RequestAddress, AppendsApiVersionAndPathPiecesOnce) {
    struct Case {
        const char* base;
        const char* path;
        bool underAPI;
        const char* expected;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8686", "accounts/prelogin", true,
         "http://127.0.0.1:8686/api/v1/accounts/prelogin"},
        {"http://127.0.0.1:8686/", "accounts/prelogin", true,
         "http://127.0.0.1:8686/api/v1/accounts/prelogin"},
        {"https://vault.example/base", "/accounts//verify-email/resend/", true,
         "https://vault.example/base/api/v1/accounts/verify-email/resend"},
        {"https://vault.example/base/", "health", false, "https://vault.example/base/health"},
        {"https://vault.example", "devices/a%2Fb c", true, "https://vault.example/api/v1/devices/a%2Fb%20c"},
    };
    for (const Case& c : cases) {
        const APIClient client(QUrl(c.base), quickSession());
        APIClient::Operation operation = get(c.path);
        operation.underAPI = c.underAPI;
        EXPECT_EQ(client.buildRequest(operation).url, QByteArray(c.expected)) << c.base << " + " << c.path;
    }
}

TEST(RequestAddress, SetsQueryItemsInOrderAndRefusesAnUnusableBase) {
    const APIClient client(QUrl("http://127.0.0.1:1/x"), quickSession());
    APIClient::Operation operation = get("sync");
    operation.query = {{"since", "0"}, {"limit", "500"}};
    EXPECT_EQ(client.buildRequest(operation).url, "http://127.0.0.1:1/x/api/v1/sync?since=0&limit=500");

    for (const QUrl& base : {QUrl(), QUrl("no scheme here")}) {
        try {
            APIClient(base, quickSession()).buildRequest(get("sync"));
            ADD_FAILURE() << "built a request for " << base.toString().toStdString();
        } catch (const APIError& error) {
            EXPECT_EQ(error, APIError(0, "bad_request", "Invalid server address."));
        }
    }
}

TEST(RequestHeaders, CarryExactlyWhatTheOperationGives) {
    const APIClient client(QUrl("http://127.0.0.1:1"), quickSession());
    APIClient::Operation bare = get("accounts/policy");
    bare.method = "POST";
    const HTTPRequest plain = client.buildRequest(bare);
    EXPECT_EQ(plain.headers, (QList<QPair<QByteArray, QByteArray>>{{"Accept", "application/json"}}));
    EXPECT_FALSE(plain.body.has_value());
    EXPECT_EQ(plain.timeout, 60s);

    APIClient::Operation full = bare;
    full.token = QString();
    full.body = QByteArray("{}");
    full.timeout = APIClient::mailTimeout;
    const HTTPRequest sent = client.buildRequest(full);
    EXPECT_EQ(sent.header("Authorization"), "Bearer ");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.body, QByteArray("{}"));
    EXPECT_EQ(sent.timeout, 45s);
}

TEST(RequestHeaders, RefuseALineBreakInATokenBeforeSending) {
    ScriptedServer server;
    const APIClient client = clientFor(server.baseURL());
    for (const char* token : {"abc\r\nX-Injected: 1", "abc\ndef", "abc\rdef"}) {
        APIClient::Operation operation = get("accounts/me");
        operation.token = QString::fromUtf8(token);
        const auto error = failure(client, operation);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), "bad_request");
    }
    EXPECT_TRUE(server.received().isEmpty());
}

TEST(Transport, SendsMethodHeadersAndBodyAsBuilt) {
    ScriptedServer server;
    server.setScript({ScriptedServer::reply(200, "{}")});
    const APIClient client = clientFor(server.baseURL());
    APIClient::Operation put = get("items/x");
    put.method = "PUT";
    put.token = "tok";
    put.body = QByteArray(R"({"data":"v1.x"})");
    client.send(put);
    APIClient::Operation post = get("auth/logout");
    post.method = "POST";
    client.send(post);
    APIClient::Operation remove = get("items/x");
    remove.method = "DELETE";
    client.send(remove);

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].method, "PUT");
    EXPECT_EQ(seen[0].target, "/api/v1/items/x");
    EXPECT_EQ(seen[0].body, R"({"data":"v1.x"})");
    EXPECT_TRUE(seen[0].headers.contains("Authorization: Bearer tok\r\n"));
    EXPECT_TRUE(seen[0].headers.contains("Content-Type: application/json\r\n"));
    EXPECT_TRUE(seen[0].headers.contains("Accept: application/json\r\n"));
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_FALSE(seen[1].headers.toLower().contains("content-type"));
    EXPECT_TRUE(seen[1].body.isEmpty());
    EXPECT_EQ(seen[2].method, "DELETE");
    EXPECT_FALSE(seen[2].headers.toLower().contains("content-type"));
    EXPECT_FALSE(seen[1].headers.toLower().contains("authorization"));
}

TEST(Transport, CountsTheBodyAgainstTheLimit) {
    struct Case {
        const char* name;
        qint64 limit;
        QByteArray response;
        std::optional<int> failsWithStatus; // response_too_large with this status
        std::optional<double> retryAfter;
    };
    const QByteArray ten(10, 'x');
    const Case cases[] = {
        {"exactly the limit", 10, ScriptedServer::reply(200, ten), std::nullopt, std::nullopt},
        {"one byte over", 10, ScriptedServer::reply(200, ten + "x"), 200, std::nullopt},
        {"declared over, fewer sent", 10, "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nabc", 200,
         std::nullopt},
        {"too large error reply", 10, ScriptedServer::reply(413, ten + ten, "Retry-After: 5\r\n"), 413, 5.0},
        {"negative limit, empty body", -4, ScriptedServer::reply(200, ""), std::nullopt, std::nullopt},
        {"negative limit, one byte", -4, ScriptedServer::reply(200, "x"), 200, std::nullopt},
    };
    for (const Case& c : cases) {
        ScriptedServer server;
        server.setScript({c.response});
        const auto error = failure(clientFor(server.baseURL(), {c.limit, c.limit}), get("health"));
        if (!c.failsWithStatus) {
            EXPECT_FALSE(error) << c.name << ": " << error->message().toStdString();
            continue;
        }
        ASSERT_TRUE(error) << c.name;
        const qint64 reported = std::max<qint64>(c.limit, 0);
        EXPECT_EQ(
            *error,
            APIError(
                *c.failsWithStatus, "response_too_large",
                QStringLiteral("The server's response was larger than the %1 bytes allowed.").arg(reported),
                std::nullopt, false, c.retryAfter))
            << c.name;
    }
}

TEST(Transport, RefusesEveryRedirectWithoutFollowingIt) {
    for (int status : {301, 302, 304, 307, 308, 399}) {
        ScriptedServer server;
        server.setScript(
            {ScriptedServer::reply(status, "moved", "Location: " + server.baseURL() + "/elsewhere\r\n")});
        const auto error = failure(clientFor(server.baseURL()), get("health"));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->status(), status);
        EXPECT_EQ(error->code(), "redirect_refused");
        EXPECT_EQ(error->errorDescription(),
                  "The server tried to send Quiventra to a different address. Nothing "
                  "was sent there. Check the server address.");
        EXPECT_EQ(server.received().size(), 1);
    }
}

TEST(Transport, ReportsEveryBrokenExchangeAsANetworkFailure) {
    int closedPort = 0;
    {
        ScriptedServer gone;
        closedPort = gone.port();
    }
    struct Case {
        const char* name;
        ScriptedServer::Script script;
    };
    const Case cases[] = {
        {"connection dropped", {{}, 0ms, true}},
        {"body shorter than declared", {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nabc"}},
        {"reply slower than the time-out", {ScriptedServer::reply(200, "{}"), 1500ms}},
        {"not HTTP at all", {"SSH-2.0-OpenSSH\r\n\r\n"}},
    };
    for (const Case& c : cases) {
        ScriptedServer server;
        server.setScript(c.script);
        const auto error = failure(clientFor(server.baseURL()), get("health"));
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->status(), 0) << c.name;
        EXPECT_TRUE(error->isNetwork()) << c.name;
        EXPECT_FALSE(error->message().isEmpty()) << c.name;
    }
    const auto refused =
        failure(clientFor("http://127.0.0.1:" + QByteArray::number(closedPort)), get("health"));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->isNetwork());
    EXPECT_EQ(refused->errorDescription(), "Could not reach the server. Could not connect to the server.");
}
