// Arbitrary request bodies sent to the local server's routes, signed in as an account of its own:
// the first byte picks the route, the rest is the body; or, past the routes and the scripted reply,
// the rest, repeated as many times as the first byte goes past them, is the path of a request of each
// method, so that small inputs make long and repetitive paths. Each goes through the routing a whole
// request read off a connection gets, in memory; no input may crash the server or fail it with a 500.
#include "devserver/core/Crypto.h"
#include "devserver/core/Options.h"
#include "devserver/http/HttpError.h"
#include "devserver/http/HttpReply.h"
#include "devserver/http/HttpRequest.h"
#include "devserver/routes/Routes.h"
#include "devserver/server/Router.h"
#include "devserver/server/ServerState.h"
#include "devserver/server/TestHooks.h"

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>

namespace {

const std::string hookSecret(devserver::testHookSecretMinLength, 's');

// Status and body of the router's reply to one request.
std::pair<int, std::string> exchange(const devserver::Router& router, const std::string& method,
                                     const std::string& target, const std::string& body,
                                     const std::string& token) {
    namespace http = boost::beast::http;
    devserver::HttpRequest::Message message(http::string_to_verb(method), target, 11);
    message.set(http::field::host, "127.0.0.1");
    if (!token.empty())
        message.set(http::field::authorization, "Bearer " + token);
    if (target.rfind("/__test", 0) == 0)
        message.set(devserver::testHookSecretHeader, hookSecret);
    message.set(http::field::content_type, "application/json");
    message.body() = body;
    message.prepare_payload();
    devserver::HttpReply reply = router.handle(devserver::HttpRequest(std::move(message), "127.0.0.1", 1));
    return {reply.status(), std::move(reply.message.body())};
}

// The text `times` times over, up to the longest head a connection takes.
std::string repeated(const std::string& text, std::size_t times) {
    constexpr std::size_t longest = 64 * 1024;
    std::string out;
    for (std::size_t i = 0; i < times && out.size() < longest; ++i)
        out += text;
    return out.substr(0, longest);
}

struct Route {
    const char* method;
    const char* target;
};

// The routes that read a body, and the test hooks that do (ending the session or scripting replies
// would stop the runs that follow from reaching anything).
const Route routes[] = {
    {"POST", "/api/v1/accounts/prelogin"},
    {"POST", "/api/v1/accounts/register"},
    {"POST", "/api/v1/auth/login"},
    {"POST", "/api/v1/accounts/verify-email"},
    {"POST", "/api/v1/accounts/change-password"},
    {"POST", "/api/v1/accounts/delete"},
    {"POST", "/api/v1/accounts/2fa/enable"},
    {"POST", "/api/v1/accounts/2fa/disable"},
    {"PUT", "/api/v1/items/5d1c0f2e-0000-4000-8000-000000000001"},
    {"DELETE", "/api/v1/items/5d1c0f2e-0000-4000-8000-000000000001"},
    {"PUT", "/api/v1/folders/5d1c0f2e-0000-4000-8000-000000000002"},
    {"DELETE", "/api/v1/folders/5d1c0f2e-0000-4000-8000-000000000002"},
    {"PUT", "/api/v1/vaults/5d1c0f2e-0000-4000-8000-000000000003"},
    {"DELETE", "/api/v1/vaults/5d1c0f2e-0000-4000-8000-000000000003"},
    {"POST", "/__test/rows"},
    {"POST", "/__test/agents"},
    {"POST", "/__test/rollback"},
    {"POST", "/__test/clock"},
    {"POST", "/__test/limits"},
    {"POST", "/__test/invites"},
};

struct Fixture {
    devserver::ServerState state{[] {
        devserver::Options options;
        options.dataPath = ":memory:";
        options.testHooks = true;
        options.testHookSecret = hookSecret;
        return options;
    }()};
    devserver::Router router{state};
    std::string token;

    Fixture() {
        devserver::addRoutes(router, true);
        // A key the inputs are unlikely to find, so the account outlives them.
        const std::string authKey = devserver::Crypto::base64url(devserver::Crypto::randomBytes(32));
        const nlohmann::json account = {
            {"email", "fuzz@example.org"},
            {"authKey", authKey},
            {"salt", "AAECAwQFBgcICQoLDA0ODw"},
            {"kdf", {{"alg", "argon2id13"}, {"opslimit", 3}, {"memlimit", 67108864}}},
            {"protectedVaultKey", "v1.protected"}};
        exchange(router, "POST", "/api/v1/accounts/register", account.dump(), {});
        const auto [status, body] =
            exchange(router, "POST", "/api/v1/auth/login",
                     nlohmann::json{{"email", "fuzz@example.org"}, {"authKey", authKey}}.dump(), {});
        if (status != 200)
            std::abort();
        token = nlohmann::json::parse(body)["token"];
    }

    static Fixture& shared() {
        static Fixture fixture = [] {
            devserver::Crypto::initialize();
            return Fixture();
        }();
        return fixture;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    Fixture& fixture = Fixture::shared();
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t pick = data[0];
    if (pick > std::size(routes)) {
        // Without a session, so that no path found ends the one the other inputs use.
        const std::string path = repeated(body, pick - std::size(routes));
        for (const char* method : {"GET", "POST", "PUT", "DELETE"})
            if (exchange(fixture.router, method, path, {}, {}).first == 500)
                std::abort();
        fixture.state.hooks->clearLog();
        return 0;
    }
    if (pick == std::size(routes)) {
        // A scripted reply, read but not queued: a queued one would answer the inputs that follow.
        try {
            devserver::ScriptedReply::fromJson(nlohmann::json::parse(body));
        } catch (const nlohmann::json::exception&) {
        } catch (const devserver::HttpError&) {
        }
        return 0;
    }
    const Route& route = routes[pick];
    const int status = exchange(fixture.router, route.method, route.target, body, fixture.token).first;
    fixture.state.hooks->clearLog(); // would only grow
    if (status == 500)
        std::abort();
    return 0;
}
