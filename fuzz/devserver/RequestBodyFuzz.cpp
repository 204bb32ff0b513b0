// Arbitrary request bodies sent to the local server's routes, signed in as an account of its own:
// the first byte picks the route, the rest is the body. Each goes through the same HTTP handling a
// connection gets, in memory; no input may crash the server or fail it with a 500.
#include "devserver/Crypto.h"
#include "devserver/HttpError.h"
#include "devserver/Options.h"
#include "devserver/Router.h"
#include "devserver/Routes.h"
#include "devserver/ServerState.h"
#include "devserver/TestHooks.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// One request's bytes in, the reply's bytes out.
class MemoryStream final : public httplib::Stream {
public:
    explicit MemoryStream(std::string request) : request_(std::move(request)) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* data, size_t size) override {
        const std::size_t count = std::min(size, request_.size() - offset_);
        std::memcpy(data, request_.data() + offset_, count);
        offset_ += count;
        return ssize_t(count);
    }
    ssize_t write(const char* data, size_t size) override {
        reply_.append(data, size);
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 50000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8686;
    }
    socket_t socket() const override { return 0; }

    const std::string& reply() const { return reply_; }

private:
    std::string request_;
    std::size_t offset_ = 0;
    std::string reply_;
};

const std::string hookSecret(devserver::testHookSecretMinLength, 's');

class MemoryServer : public httplib::Server {
public:
    // Status and body of the reply to one request.
    std::pair<int, std::string> exchange(const std::string& method, const std::string& target,
                                         const std::string& body, const std::string& token) {
        std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!token.empty())
            request += "Authorization: Bearer " + token + "\r\n";
        if (target.rfind("/__test", 0) == 0)
            request += std::string(devserver::testHookSecretHeader) + ": " + hookSecret + "\r\n";
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\n\r\n" + body;
        MemoryStream stream(std::move(request));
        bool closed = false;
        process_request(stream, true, closed, nullptr);
        const std::string& reply = stream.reply();
        const std::size_t bodyStart = reply.find("\r\n\r\n");
        const int status = reply.size() > 12 ? std::atoi(reply.c_str() + 9) : 0;
        return {status, bodyStart == std::string::npos ? std::string() : reply.substr(bodyStart + 4)};
    }
};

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
    MemoryServer server;
    devserver::Router router{server, state};
    std::string token;

    Fixture() {
        server.set_payload_max_length(1024 * 1024);
        devserver::addRoutes(router, true);
        // A key the inputs are unlikely to find, so the account outlives them.
        const std::string authKey = devserver::Crypto::base64url(devserver::Crypto::randomBytes(32));
        const nlohmann::json account = {
            {"email", "fuzz@example.org"},
            {"authKey", authKey},
            {"salt", "AAECAwQFBgcICQoLDA0ODw"},
            {"kdf", {{"alg", "argon2id13"}, {"opslimit", 3}, {"memlimit", 67108864}}},
            {"protectedVaultKey", "v1.protected"}};
        server.exchange("POST", "/api/v1/accounts/register", account.dump(), {});
        const auto [status, body] =
            server.exchange("POST", "/api/v1/auth/login",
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
    if (pick >= std::size(routes)) {
        // A scripted reply, read but not queued: a queued one would answer the inputs that follow.
        try {
            devserver::ScriptedReply::fromJson(nlohmann::json::parse(body));
        } catch (const nlohmann::json::exception&) {
        } catch (const devserver::HttpError&) {
        }
        return 0;
    }
    const Route& route = routes[pick];
    const int status = fixture.server.exchange(route.method, route.target, body, fixture.token).first;
    fixture.state.hooks->clearLog(); // would only grow
    if (status == 500)
        std::abort();
    return 0;
}
