#include "tests/devserver/ServerClient.h"
#include "tests/support/RawConnection.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quiventra::test;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

constexpr std::size_t limit = 1024 * 1024;
constexpr std::size_t flood = 64 * 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool measuresMemory = false; // the sanitizer keeps freed memory aside
#elif defined(__has_feature)
constexpr bool measuresMemory = !__has_feature(address_sanitizer);
#else
constexpr bool measuresMemory = true;
#endif

// The most resident memory the server has had, in MiB.
long peakMiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

const std::string itemPut = "PUT /api/v1/items/5d1c0f2e-0000-4000-8000-000000000001 HTTP/1.1\r\n"
                            "Host: 127.0.0.1\r\nContent-Type: application/json\r\n";
const std::string loginPost =
    "POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";

struct Oversized {
    const char* what;
    std::string head;
    std::string unit; // what the client goes on sending after the head
    int status;
    const char* code;
};

} // namespace

// However a body is sent, the server keeps no more of it than the limit: past it, or on a declared
// length over it, it answers at once and closes the connection, long before the client could send
// the rest of its 64 MiB.
TEST(DevServerBodies, AreCutOffAtTheLimitHoweverTheyAreSent) {
    DevServerProcess server;
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    const std::vector<Oversized> cases = {
        {"a declared length of 1 TiB, answered before any body byte",
         itemPut + "Content-Length: 1099511627776\r\n\r\n", "", 413, "payload_too_large"},
        {"a chunked body", itemPut + "Transfer-Encoding: chunked\r\n\r\n", chunk, 413, "payload_too_large"},
        {"a body without a length, running to the close", itemPut + "\r\n", std::string(65536, 'x'), 413,
         "payload_too_large"},
        {"a compressed body, which would inflate past any limit",
         itemPut + "Content-Encoding: gzip\r\nContent-Length: 100000\r\n\r\n", "x", 415,
         "unsupported_encoding"},
    };
    const long peakBefore = peakMiB(server.pid());
    for (const Oversized& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection client(server.port());
        ASSERT_TRUE(client.sendAll(c.head));
        if (!c.unit.empty())
            EXPECT_LT(client.sendUntilAnswered(c.unit, flood), flood / 2);
        const auto reply = client.reply(30s);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        EXPECT_NE(reply->head.find("\r\nConnection: close"), std::string::npos) << reply->head;
        EXPECT_EQ(json::parse(reply->body)["error"]["code"], c.code);
        EXPECT_TRUE(client.endedWithin(30s));
    }
    if (measuresMemory)
        EXPECT_LT(peakMiB(server.pid()) - peakBefore, 16);
    EXPECT_NE(server.log().find("PUT /api/v1/items/5d1c0f2e-0000-4000-8000-000000000001 413"),
              std::string::npos);
}

// A body of just the limit reaches its route whatever its framing, whole (a chunked one with chunk
// extensions and a trailer), and the request after it on the connection is read as well.
TEST(DevServerBodies, UpToTheLimitReachTheirRoute) {
    DevServerProcess server;
    const std::string prefix = R"({"authKey":"k","email":")";
    const std::string body = prefix + std::string(limit - prefix.size() - 2, 'a') + "\"}";
    std::string chunked;
    for (std::size_t at = 0; at < body.size(); at += 40000) {
        const std::string part = body.substr(at, 40000);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", part.size());
        chunked += std::string(size) + (at == 0 ? ";name=value" : "") + "\r\n" + part + "\r\n";
    }
    chunked += "0\r\nX-Trailer: yes\r\n\r\n";
    const std::string health = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

    for (const std::string& request :
         {loginPost + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
          loginPost + "Transfer-Encoding: chunked\r\n\r\n" + chunked}) {
        server.clearRequestLog();
        RawConnection client(server.port());
        ASSERT_TRUE(client.sendAll(request + health));
        const auto login = client.reply(30s);
        ASSERT_TRUE(login);
        EXPECT_EQ(login->status, 401) << login->body;
        const auto next = client.reply(30s);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->status, 200);
        const json logged = json::parse(server.requestLog())["requests"];
        ASSERT_EQ(logged.size(), 2u);
        EXPECT_EQ(logged[0]["body"], body);
    }
}
