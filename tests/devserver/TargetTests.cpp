// What a client writes into a request target: an encoded slash is data inside its segment.
#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

using namespace quiventra::test;
using nlohmann::json;

namespace {

const std::string good = "5d1c0f2e-0000-4000-8000-000000000001";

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
