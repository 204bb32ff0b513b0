// What a client writes into a request target: an encoded slash is data inside its segment, and
// neither a target nor an address the server writes to its log makes a line other than its own.
#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace quiventra::test;
using nlohmann::json;

namespace {

const std::string good = "5d1c0f2e-0000-4000-8000-000000000001";

// In sorted order: a request's line is written once its reply went out, so the next request's
// line may come first.
std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

// Routes are matched segment by segment: "%2F" never splits a segment, so it reaches no route its
// plain spelling would, and a "*" segment keeps it; other escapes decode within their segment.
TEST(DevServerTargets, AnEncodedSlashStaysInsideItsSegment) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string token = api.signUp("slash@example.org");
    const struct {
        const char* what;
        std::string method;
        std::string target;
        int status;
    } cases[] = {
        {"the plain spelling", "GET", "/api/v1/sync", 200},
        {"escaped letters", "GET", "/%61pi/v1/%73ync", 200},
        {"every slash encoded", "GET", "/api%2Fv1%2Fsync", 404},
        {"one slash encoded", "GET", "/api/v1%2Fsync", 404},
        {"an encoded leading slash", "GET", "%2Fapi/v1/sync", 404},
        {"a slash inside an id", "DELETE", "/api/v1/items/" + good + "%2F" + good, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const JsonReply reply = api.raw(c.method, c.target, "", token);
        EXPECT_EQ(reply.status, c.status) << reply.body.dump();
        if (c.status == 400)
            EXPECT_NE(reply.body["error"]["message"].get<std::string>().find("Invalid id"),
                      std::string::npos);
    }
}

// Each request makes one line, "METHOD PATH STATUS", of printable ASCII: whatever a target decodes
// to (line breaks, terminal escapes, blanks, bytes beyond ASCII, a '%' or '/' of its own) is written
// as %XX, and its query not at all; an address a code is mailed to is written the same way.
TEST(DevServerLog, HoldsOneLineOfPrintableASCIIPerRequest) {
    DevServerProcess server({.verifyEmail = true});
    ServerClient api(server);
    const std::vector<std::pair<std::string, std::string>> targets = {
        {"/health%0APOST%20/api/v1/accounts/delete%20200%0A",
         "GET /health%0APOST%20/api/v1/accounts/delete%20200%0A 404"},
        {"/health%0D%0A", "GET /health%0D%0A 404"},
        {"/%1B[31mred%1B[0m", "GET /%1B[31mred%1B[0m 404"},
        {"/a%00b%7F%C3%A9", "GET /a%00b%7F%C3%A9 404"},
        {"/a%2Fb/100%25%2", "GET /a%2Fb/100%25%252 404"},
        {"/health?at=%0Anow", "GET /health 200"},
    };
    for (const auto& [target, line] : targets)
        api.raw("GET", target, "");
    // Blanks, a '%' and a letter beyond ASCII: an address with a control character is refused.
    const std::string address = "new get /health 200 \u00E9%@example.org";
    ASSERT_EQ(api.registerAccount(address, ServerClient::authKey('n')).status, 201);
    const std::optional<std::string> code = server.lastEmailCode(address);
    ASSERT_TRUE(code);
    server.stop(); // every line written

    std::vector<std::string> expected;
    for (const auto& [target, line] : targets)
        expected.push_back(line);
    expected.push_back(
        "mail to new%20get%20/health%20200%20%C3%A9%25@example.org: your Quiventra verification code is " +
        *code);
    expected.push_back("POST /api/v1/accounts/register 201");
    expected.push_back("GET /__test/outbox 200"); // the code's look-up
    std::sort(expected.begin(), expected.end());
    const std::string log = server.log();
    EXPECT_EQ(sortedLines(log), expected) << log;
    for (const char c : log)
        EXPECT_TRUE(c == '\n' || (c >= ' ' && c < 0x7F)) << int(c);
}
