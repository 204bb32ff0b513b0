/*
 * Drives a development server over loopback to pin down its test-only routes under /__test/: who
 * may call them, and what scripted replies, the request log and changes made to an account behind
 * the API do. Each test starts a DevServerProcess of its own, so scripts, log and accounts are not
 * carried from one test to the next. Most requests go through the harness or ServerClient. Where
 * exact header bytes, pipelining or a connection cut short matter, rawExchange or RawConnection
 * speaks to the socket directly.
 */
#include "tests/devserver/ServerClient.h"
#include "tests/support/RawConnection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quiventra::test;
using nlohmann::json;

namespace {

// Sends one raw HTTP/1.1 request and returns every byte the server sent until it closed.
std::string rawExchange(int port, const std::string& request) {
    // The exchange blocks: the request is written whole, then the reply is read to its end on the
    // same thread.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A connection that cannot be made reads as an empty reply, the same value as a server that
    // closes without sending a byte.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return {};
    }
    (void)!write(fd, request.data(), request.size());
    std::string out;
    char buffer[4096];
    // The end of the stream is the only end this loop knows: it parses no Content-Length. A
    // request therefore has to make the server close the connection, or the read goes on waiting.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    close(fd);
    return out;
}

// "Connection: close" makes the server end the connection after its reply, which is what lets
// rawExchange return. Status line, headers and body come back as one string.
std::string rawGet(int port, const std::string& path) {
    return rawExchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

const std::string item = "5d1c0f2e-0000-4000-8000-000000000001";

} // namespace

TEST(DevServerHooks, AreAbsentWithoutTheFlag) {
    DevServerProcess::Options options;
    options.testHooks = false;
    DevServerProcess server(options);
    // The body "{}" is valid JSON and goes with the GET paths too, so the 404 is about the path
    // and not about a body that fails to parse.
    for (const auto& [method, path] :
         std::vector<std::pair<std::string, std::string>>{{"GET", "/__test/outbox"},
                                                          {"GET", "/__test/requests"},
                                                          {"POST", "/__test/script"},
                                                          {"POST", "/__test/agents"},
                                                          {"POST", "/__test/rows"},
                                                          {"POST", "/__test/clock"}}) {
        const auto reply = server.request(method, path, "{}");
        EXPECT_EQ(reply.status, 404) << method << " " << path;
        EXPECT_EQ(json::parse(reply.body)["error"]["code"], "not_found");
    }
}

// A hook answers only a request that carries the secret this start of the server was given;
// without it, or with another, there is no hook at that path, and the hook does nothing.
TEST(DevServerHooks, AnswerOnlyWithTheSecretOfThisStart) {
    DevServerProcess server;
    const std::string name = std::string(DevServerProcess::testHookSecretHeader) + ": ";
    // The caller passes secretHeader as a whole line with its own "\r\n", or empty to leave the
    // header out. The port is read at each call, so the lambda still works after the restart
    // further down.
    const auto send = [&](const std::string& requestLine, const std::string& secretHeader,
                          const std::string& body = {}) {
        return rawExchange(server.port(), requestLine + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + secretHeader +
                                              "Content-Length: " + std::to_string(body.size()) +
                                              "\r\nConnection: close\r\n\r\n" + body);
    };
    const std::string secret = server.testHookSecret();
    std::string otherSecret = secret;
    // Differs from the secret in its last character alone and keeps its length: a final '0'
    // becomes '1', any other becomes '0'.
    otherSecret.back() = otherSecret.back() == '0' ? '1' : '0';
    // No header, an empty value, a wrong last character, one character too few and one too many: a
    // comparison of just a prefix or just the length would let one of these through.
    const std::string refusedHeaders[] = {"", name + "\r\n", name + otherSecret + "\r\n",
                                          name + secret.substr(0, secret.size() - 1) + "\r\n",
                                          name + secret + "0\r\n"};
    for (const std::string& header : refusedHeaders) {
        SCOPED_TRACE(header);
        for (const char* line : {"GET /__test/requests", "GET /__test/outbox", "DELETE /__test/script"}) {
            const std::string reply = send(line, header);
            EXPECT_EQ(reply.rfind("HTTP/1.1 404", 0), 0u) << line << ": " << reply;
            EXPECT_NE(reply.find(R"("code":"not_found")"), std::string::npos);
        }
        // 3153600000 seconds are 100 years of 365 days. Had one of the refused calls worked, the
        // year read below would give it away.
        EXPECT_EQ(
            send("POST /__test/clock", header, R"({"advanceSeconds": 3153600000})").rfind("HTTP/1.1 404", 0),
            0u);
    }
    // The counterpart of the refusals: the same request line with the right secret is answered, so
    // the 404s above come from the header.
    EXPECT_EQ(send("GET /__test/requests", name + secret + "\r\n").rfind("HTTP/1.1 200", 0), 0u);
    // The clock was never moved a century ahead: a move of 0 seconds answers the server's time.
    const std::string now =
        json::parse(server.hook("POST", "/__test/clock", R"({"advanceSeconds": 0})").body)["now"];
    // 31556952 seconds are a mean Gregorian year. At 1750000000 the division gives 55, so the
    // bound is 1970 + 55 + 1 = 2026, where a clock moved by a century would say 2125. The extra
    // year leaves room for rounding at the turn of a year.
    EXPECT_LE(std::stoi(now.substr(0, 4)), 1970 + unixNow() / 31556952 + 1) << now;

    // A new start has a new secret.
    server.restart();
    EXPECT_NE(server.testHookSecret(), secret);
    // The secret of the first start is refused after the restart, though it was right a moment
    // ago.
    EXPECT_EQ(send("GET /__test/requests", name + secret + "\r\n").rfind("HTTP/1.1 404", 0), 0u);
    EXPECT_EQ(send("GET /__test/requests", name + server.testHookSecret() + "\r\n").rfind("HTTP/1.1 200", 0),
              0u);
}

// The hooks never run without a secret from the harness.
TEST(DevServerHooks, NeedASecretToStart) {
    DevServerProcess::Options options;
    options.testHooks = false; // the fixture gives no secret then
    options.extraArguments = {"--test-hooks"};
    // The constructor itself is expected to throw, with a message that names the missing variable.
    // Reaching the line after it is the failure.
    try {
        DevServerProcess server(options);
        ADD_FAILURE() << "the server started with its hooks and no secret";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("QUIVENTRA_TEST_HOOK_SECRET"), std::string::npos)
            << error.what();
    }
}

TEST(DevServerHooks, ScriptedRepliesReplaceTheNextMatchingRequests) {
    DevServerProcess server;
    server.scriptReply(json{{"method", "GET"},
                            {"path", "/api/v1/accounts/policy"},
                            {"times", 2},
                            {"status", 503},
                            {"retryAfter", 7},
                            {"headers", {{"X-Test", "yes"}}},
                            {"body", {{"error", {{"code", "busy"}, {"message", "Try later."}}}}}}
                           .dump());
    // "times" is 2, so both rounds get the scripted reply, and the request after the loop reaches
    // the real route.
    for (int i = 0; i < 2; ++i) {
        // Read raw because the test looks for exact header lines, each up to its "\r\n", and for
        // the body's exact text.
        const std::string reply = rawGet(server.port(), "/api/v1/accounts/policy");
        EXPECT_EQ(reply.rfind("HTTP/1.1 503", 0), 0u) << reply;
        EXPECT_NE(reply.find("Retry-After: 7\r\n"), std::string::npos);
        EXPECT_NE(reply.find("X-Test: yes\r\n"), std::string::npos);
        EXPECT_NE(reply.find(R"({"error":{"code":"busy","message":"Try later."}})"), std::string::npos);
    }
    EXPECT_EQ(server.request("GET", "/api/v1/accounts/policy").status, 200);

    // A redirect, a Retry-After as an HTTP date, and a scripted reply for a path the server lacks.
    server.scriptReply(
        json{{"path", "/elsewhere"}, {"status", 302}, {"headers", {{"Location", "http://example.org/"}}}}
            .dump());
    EXPECT_NE(rawGet(server.port(), "/elsewhere").find("Location: http://example.org/\r\n"),
              std::string::npos);
    // "retryAfterDateIn" gives seconds from now but is sent as a date. The test looks only for the
    // " GMT" at the end of a header line, as the date itself changes from run to run.
    server.scriptReply(json{{"pathPrefix", "/api/v1/"}, {"status", 429}, {"retryAfterDateIn", 30}}.dump());
    const std::string dated = rawGet(server.port(), "/api/v1/sync");
    EXPECT_EQ(dated.rfind("HTTP/1.1 429", 0), 0u);
    EXPECT_NE(dated.find(" GMT\r\n"), std::string::npos) << dated;

    // Pages that never advance, until the scripts are cleared.
    server.scriptReply(
        json{{"path", "/api/v1/sync"}, {"times", 0}, {"body", {{"revision", 4}, {"hasMore", true}}}}.dump());
    // "times" 0 sets no limit. The script's path is compared without the query, so "?since=4"
    // matches, and the scripted page is answered although no token is sent.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(json::parse(server.request("GET", "/api/v1/sync?since=4").body),
                  json({{"revision", 4}, {"hasMore", true}}));
    server.clearScripts();
    // 401 is the route's own answer to a request without a token, which shows that the endless
    // script is gone.
    EXPECT_EQ(server.request("GET", "/api/v1/sync").status, 401);

    // A late answer that is the server's own.
    server.scriptReply(json{{"path", "/api/v1/sync"}, {"mode", "handle"}, {"delayMs", 1}}.dump());
    EXPECT_EQ(server.request("GET", "/api/v1/sync").status, 401);
    EXPECT_EQ(server.request("GET", "/api/v1/sync").status, 401);
}

TEST(DevServerHooks, DroppedConnectionsAndLyingLengths) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string token = api.signUp("drop@example.org");

    // The write is committed, then the connection ends before any byte of the reply body.
    server.scriptReply(
        json{{"method", "PUT"}, {"path", "/api/v1/items/" + item}, {"mode", "commitThenDrop"}}.dump());
    // The client throws because no reply arrives, so the exception says nothing about whether the
    // row was stored; the sync after it does.
    EXPECT_THROW(api.putRow(token, "items", item, nullptr), std::runtime_error);
    EXPECT_EQ(api.sync(token).body["items"][0]["id"], item);

    // A plain drop does not reach the handler.
    server.scriptReply(json{{"method", "DELETE"}, {"pathPrefix", "/api/v1/items/"}, {"mode", "drop"}}.dump());
    EXPECT_THROW(api.call("DELETE", "/api/v1/items/" + item, nullptr, token), std::runtime_error);
    // The row still stands undeleted: the client saw the same failure as with commitThenDrop, but
    // here nothing was changed.
    EXPECT_EQ(api.sync(token).body["items"][0]["deleted"], false);

    server.scriptReply(json{{"path", "/health"}, {"bodyText", "short"}, {"contentLength", 2000000}}.dump());
    // Read raw, since the header promises 2000000 bytes and five follow. rawExchange ignores the
    // length and returns what came before the connection closed.
    const std::string lying = rawGet(server.port(), "/health");
    EXPECT_NE(lying.find("Content-Length: 2000000\r\n"), std::string::npos) << lying;
    EXPECT_EQ(lying.substr(lying.size() - 5), "short");

    server.scriptReply(json{{"path", "/health"}, {"bodyBytes", 1048577}}.dump());
    // 1048577 is 1 MiB plus one byte, and the body arrives at its full size.
    EXPECT_EQ(server.request("GET", "/health").body.size(), 1048577u);
}

TEST(DevServerHooks, HangingUpSendsNoByteBeforeOrAfterTheWrite) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string token = api.signUp("hangup@example.org");
    // The request does not ask for "Connection: close", so the read in rawExchange ends only when
    // the server hangs up by itself.
    const auto put = [&](const std::string& id) {
        const std::string body = R"({"data": "v1.data", "baseRevision": null})";
        return rawExchange(
            server.port(),
            "PUT /api/v1/items/" + id + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body);
    };
    const std::string second = "5d1c0f2e-0000-4000-8000-000000000002";
    server.scriptReply(json{{"method", "PUT"}, {"path", "/api/v1/items/" + item}, {"mode", "hangUp"}}.dump());
    server.scriptReply(
        json{{"method", "PUT"}, {"path", "/api/v1/items/" + second}, {"mode", "commitThenHangUp"}}.dump());
    // Empty means that not even a status line was sent, whether or not the write was carried out.
    // Only the sync below tells the two modes apart.
    EXPECT_EQ(put(item), "");
    EXPECT_EQ(put(second), "");
    const json rows = api.sync(token).body["items"];
    ASSERT_EQ(rows.size(), 1u); // only the second write was handled
    EXPECT_EQ(rows[0]["id"], second);
}

TEST(DevServerHooks, RequestLogNumbersTheConnections) {
    DevServerProcess server;
    // The first request leaves the connection open for the second, and the second closes it so
    // that rawExchange returns. Both are written at once.
    const std::string twoRequests = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                                    "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    rawExchange(server.port(), twoRequests);
    rawGet(server.port(), "/health");
    const json log = json::parse(server.requestLog())["requests"];
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["connection"], log[1]["connection"]);
    EXPECT_NE(log[1]["connection"], log[2]["connection"]);
}

// The log keeps the last 10,000 requests, so a long run does not fill the server's memory.
TEST(DevServerHooks, RequestLogKeepsTheLastTenThousand) {
    DevServerProcess server;
    constexpr int sent = 10005;
    // Each connection is read to its last reply before the next one opens, which keeps the log in
    // the order of n. The last batch holds only 10000 to 10004.
    for (int first = 0; first < sent; first += 100) { // pipelined, 100 a connection, as many as it serves
        const int end = std::min(first + 100, sent);
        std::string batch;
        for (int i = first; i < end; ++i)
            batch += "GET /health?n=" + std::to_string(i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.sendAll(batch));
        for (int i = first; i < end; ++i)
            ASSERT_TRUE(connection.reply(std::chrono::seconds(30)));
    }
    const json log = json::parse(server.requestLog())["requests"];
    ASSERT_EQ(log.size(), 10000u);
    // Of 10005 requests the five oldest, n = 0 to 4, are dropped, so the log starts at 5 and ends
    // at 10004.
    EXPECT_EQ(log.front()["query"]["n"], "5");
    EXPECT_EQ(log.back()["query"]["n"], std::to_string(sent - 1));
}

TEST(DevServerHooks, RequestLogShowsWhatWasSent) {
    DevServerProcess server;
    ServerClient api(server);
    api.call("POST", "/api/v1/accounts/prelogin", {{"email", "log@example.org"}});
    api.call("GET", "/api/v1/sync?since=3&limit=500", nullptr, "tok");
    server.outbox(); // hooks are not logged
    EXPECT_EQ(server.request("POST", "/api/v1/auth/login", "\xff{\xfe").status, 400);

    const json log = json::parse(server.requestLog())["requests"];
    // Prelogin, sync and the refused login, in the order sent. The outbox call between them leaves
    // no entry, while a request answered with 400 does.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2]["body"], "\xEF\xBF\xBD{\xEF\xBF\xBD"); // not UTF-8: replacement characters
    EXPECT_EQ(log[0]["method"], "POST");
    EXPECT_EQ(log[0]["path"], "/api/v1/accounts/prelogin");
    EXPECT_EQ(json::parse(log[0]["body"].get<std::string>()), json({{"email", "log@example.org"}}));
    EXPECT_EQ(log[0]["headers"]["Content-Type"], "application/json");
    EXPECT_FALSE(log[0]["headers"].contains("Authorization"));
    // Query values are logged as strings, even where they look like numbers, and "target" keeps
    // the query as it was sent.
    EXPECT_EQ(log[1]["query"], json({{"since", "3"}, {"limit", "500"}}));
    EXPECT_EQ(log[1]["target"], "/api/v1/sync?since=3&limit=500");
    EXPECT_EQ(log[1]["headers"]["Authorization"], "Bearer tok");
    EXPECT_EQ(log[1]["body"], "");

    server.clearRequestLog();
    EXPECT_EQ(json::parse(server.requestLog())["requests"].size(), 0u);
}

TEST(DevServerHooks, RowsTokensAndRollbackOutOfBand) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string token = api.signUp("oob@example.org");
    api.putRow(token, "items", item, nullptr);
    const json inserted = json::parse(
        server.insertRow(json{{"email", "oob@example.org"}, {"kind", "folder"}, {"data", "v1.f"}}.dump()));
    // The item took revision 1, so a row inserted through the hook draws the next number from the
    // same counter. A sync since 1 then shows the folder.
    EXPECT_EQ(inserted["revision"], 2);
    EXPECT_EQ(api.sync(token, 1).body["folders"][0]["id"], inserted["id"]);

    // Back to revision 1: rows written later are gone and the counter restarts there.
    server.rollback("oob@example.org", 1);
    // The client asks from revision 2, ahead of the server after the rollback, and is told 1. The
    // next write is given 2 a second time.
    EXPECT_EQ(api.sync(token, 2).body["revision"], 1);
    EXPECT_EQ(api.putRow(token, "items", "5d1c0f2e-0000-4000-8000-000000000002", nullptr).body["revision"],
              2);

    server.revokeToken(token);
    EXPECT_EQ(api.sync(token).body["error"]["code"], "unauthorized");
}
