/*
 * Checks how APIClient builds requests and how its transport treats replies from a live dev
 * server. The tests of addresses and headers only call buildRequest, so nothing is sent and their
 * addresses need no server. The Transport tests script a reply for one path, send an operation
 * there and compare the whole APIError, then often read the server's request log to prove what was
 * or was not sent. The scripts must be queued before the call they are meant for.
 */
#include "ServerFixture.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/platform/CurlHTTPTransport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quiventra;
using namespace std::chrono_literals;

namespace {

// Serves the clients that only build requests, so these short limits never run out here.
std::shared_ptr<NetworkSession> quickSession() {
    NetworkSession::Options options;
    options.idleTimeout = 2s;
    options.resourceTimeout = 400ms;
    return std::make_shared<NetworkSession>(std::make_shared<CurlHTTPTransport>(), options);
}

// The values are given by position, so a change to the order of Operation's members must be
// followed here. Members not listed, such as underAPI and timeout, keep their defaults, which
// tests then override one by one.
APIClient::Operation get(QString path) {
    return {"GET", std::move(path), std::nullopt, {}, std::nullopt, {}};
}

// The APIError an operation fails with, or nothing when it succeeds.
std::optional<APIError> failure(const APIClient& client, const APIClient::Operation& operation) {
    // Only an APIError becomes a result; any other exception goes on to fail the test.
    try {
        client.send(operation);
    } catch (const APIError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

// Pins how base and path are joined: one slash between pieces, whatever slashes either side
// brings, and a path in the base is kept in front of the API version.
TEST(RequestAddress, AppendsApiVersionAndPathPiecesOnce) {
    struct Case {
        const char* base;
        const char* path;
        bool underAPI;
        const char* expected;
    };
    // In the third case the leading, doubled and trailing slashes all vanish. In the last, the
    // "%2F" already in the path stays as it is while the space becomes "%20", so a piece escaped
    // by the caller is not escaped twice and its slash does not split the path.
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

    // An empty address and one without a scheme must both be refused when the request is built,
    // before any exchange.
    for (const QUrl& base : {QUrl(), QUrl("no scheme here")}) {
        try {
            APIClient(base, quickSession()).buildRequest(get("sync"));
            // Reached only if buildRequest did not throw; without it, a base wrongly accepted
            // would pass unnoticed.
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
    // Compares the whole list, so a header added by default would fail here. Without a token or a
    // body there is neither Authorization nor Content-Type, even for a POST.
    EXPECT_EQ(plain.headers, (QList<QPair<QByteArray, QByteArray>>{{"Accept", "application/json"}}));
    EXPECT_FALSE(plain.body.has_value());
    EXPECT_EQ(plain.timeout, 60s);

    APIClient::Operation full = bare;
    // A null QString still counts as a token, because the optional holds a value: the header is
    // sent as "Bearer " with nothing after it. Only an unset token leaves the header out.
    full.token = QString();
    full.body = QByteArray("{}");
    full.timeout = APIClient::mailTimeout;
    const HTTPRequest sent = client.buildRequest(full);
    EXPECT_EQ(sent.header("Authorization"), "Bearer ");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.body, QByteArray("{}"));
    EXPECT_EQ(sent.timeout, 45s);
}

class Transport : public ServerTest {
protected:
    // A client on the fixture's session and server that differs only in its size limits.
    APIClient limited(qint64 limit) const {
        return APIClient(client.baseURL(), client.session(), {limit, limit});
    }
    static APIClient::Operation policy() { return get("accounts/policy"); }
    // Counts the requests for one path in the server's own log, so it shows what arrived and not
    // what the client meant to send.
    qsizetype logged(const char* path) const {
        qsizetype count = 0;
        for (const QJsonObject& request : requests())
            count += request["path"].toString() == QString(path);
        return count;
    }
};

// Covers CR LF, a lone LF and a lone CR, since each could end the header line early and let the
// rest of the token pass as a header of its own. The empty log shows that the refusal came before
// sending.
TEST_F(Transport, RefusesALineBreakInATokenBeforeSending) {
    for (const char* token : {"abc\r\nX-Injected: 1", "abc\ndef", "abc\rdef"}) {
        APIClient::Operation operation = get("accounts/me");
        operation.token = QString::fromUtf8(token);
        const auto error = failure(client, operation);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, APIError(0, "bad_request", "Invalid request header."));
    }
    EXPECT_TRUE(requests().isEmpty());
}

// The cookie's Path=/ covers the second request too, so a client that kept cookies would send it
// back there.
TEST_F(Transport, KeepsNoCookies) {
    script(JSONObject{{"path", "/api/v1/accounts/policy"},
                      {"headers", JSONObject{{"Set-Cookie", "session=abc; Path=/"}}},
                      {"body", JSONObject{{"registration", "open"}, {"emailVerification", false}}}});
    client.send(policy());
    client.send(policy());
    const auto seen = requests();
    // Stops here on a wrong count, as seen[1] is read next.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FALSE(headerOf(seen[1], "Cookie"));
}

TEST_F(Transport, CountsTheBodyAgainstTheLimit) {
    struct Case {
        const char* name;
        qint64 limit;
        JSONObject script;
        std::optional<int> failsWithStatus; // response_too_large with this status
        std::optional<double> retryAfter;
    };
    // With a limit of 10, ten bytes pass and eleven fail. A declared length of 11 fails though
    // only 3 bytes come, and reports the size, not a broken connection. The oversized error reply
    // keeps its status 413 and its retryAfter of 5. A limit of -4 acts as 0: an empty body passes
    // and one byte is too many.
    const Case cases[] = {
        {"exactly the limit", 10, {{"bodyText", "0123456789"}}, std::nullopt, std::nullopt},
        {"one byte over", 10, {{"bodyBytes", 11}}, 200, std::nullopt},
        {"declared over, fewer sent", 10, {{"bodyText", "abc"}, {"contentLength", 11}}, 200, std::nullopt},
        {"too large error reply", 10, {{"status", 413}, {"bodyBytes", 20}, {"retryAfter", 5}}, 413, 5.0},
        {"negative limit, empty body", -4, {{"bodyText", ""}}, std::nullopt, std::nullopt},
        {"negative limit, one byte", -4, {{"status", 201}, {"bodyText", "x"}}, 201, std::nullopt},
    };
    for (const Case& c : cases) {
        JSONObject spec = c.script;
        spec.set("path", "/api/v1/accounts/policy");
        script(spec);
        const auto error = failure(limited(c.limit), policy());
        if (!c.failsWithStatus) {
            // The streamed text is evaluated only when the check fails, so error is not read while
            // it is empty.
            EXPECT_FALSE(error) << c.name << ": " << error->message().toStdString();
            continue;
        }
        ASSERT_TRUE(error) << c.name;
        // The message names the limit in force, hence the max: for -4 it says 0 bytes.
        EXPECT_EQ(*error,
                  APIError(*c.failsWithStatus, "response_too_large",
                           QStringLiteral("The server's response was larger than the %1 bytes allowed.")
                               .arg(std::max<qint64>(c.limit, 0)),
                           std::nullopt, false, c.retryAfter))
            << c.name;
    }
}

TEST_F(Transport, RefusesEveryRedirectWithoutFollowingIt) {
    // A path on the same running server, so a redirect that was followed would show up in its log,
    // which is checked after the loop.
    const QString elsewhere = QString::fromStdString(server.baseUrl()) + "/api/v1/accounts/me";
    for (int status : {301, 302, 303, 304, 307, 308}) {
        script(JSONObject{{"path", "/api/v1/accounts/policy"},
                          {"status", status},
                          {"headers", JSONObject{{"Location", elsewhere}}}});
        const auto error = failure(client, policy());
        ASSERT_TRUE(error) << status;
        EXPECT_EQ(*error,
                  APIError(status, "redirect_refused",
                           "The server tried to redirect this request to another address. Redirects are "
                           "not followed."));
        EXPECT_EQ(error->errorDescription(),
                  "The server tried to send Quiventra to a different address. Nothing "
                  "was sent there. Check the server address.");
    }
    EXPECT_EQ(logged("/api/v1/accounts/me"), 0);
}

TEST_F(Transport, ReportsEveryBrokenExchangeAsANetworkFailure) {
    struct Case {
        const char* name;
        JSONObject script;
        const char* message;
    };
    const Case cases[] = {
        {"connection dropped", {{"mode", "drop"}}, "The network connection was lost."},
        {"body shorter than declared",
         {{"bodyText", "abc"}, {"contentLength", 50}},
         "The network connection was lost."},
        {"reply slower than the time-out",
         {{"delayMs", 1000}, {"body", JSONObject{}}},
         "The server did not answer in time."},
    };
    // Gives up after 300 ms, well before the reply delayed by 1000 ms; the fixture's own client,
    // with its 10 seconds, would wait long enough to receive it.
    const APIClient impatient(client.baseURL(), makeSession(std::chrono::milliseconds(300)));
    for (const Case& c : cases) {
        JSONObject spec = c.script;
        spec.set("path", "/api/v1/accounts/policy");
        script(spec);
        const auto error = failure(impatient, policy());
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(*error, APIError(0, "network", c.message)) << c.name;
        EXPECT_EQ(error->errorDescription(), QString("Could not reach the server. ") + c.message);
    }
    server.clearScripts();
    // Stopped only after the table, whose cases need it running. Its port then has no listener, so
    // the next call is refused, which is worded differently from a connection that was lost.
    server.stop();
    const auto refused = failure(client, policy());
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, APIError(0, "network", "The connection was refused."));
}
