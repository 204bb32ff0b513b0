// The local server over HTTP on one kept-alive connection, as the client talks to it: replacing one
// row of an account of 100 rows and of one of 10,000 rows (a write's cost should not grow with the
// account), the first page of a full sync of the 10,000 rows, and a bare round trip; the server built
// here (server:0) beside the one QUIVENTRA_OTHER_DEVSERVER names (server:1).
#include "bench/devserver/ServersCompared.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/HttpConnection.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>

using nlohmann::json;
using quiventra::test::DevServerProcess;
using quiventra::test::HttpConnection;

namespace {

constexpr std::size_t sealedTextBytes = 1400; // an item of about 1 KiB, sealed and in base64

// A row's data: "v1." and random URL-safe base64, as the client sends it.
std::string sealedText(std::mt19937& random) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text = "v1.";
    for (std::size_t i = 0; i < sealedTextBytes; ++i)
        text += alphabet[random() % 64];
    return text;
}

std::string itemID(int account, int index) {
    char id[37];
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", unsigned(account), unsigned(index));
    return id;
}

struct Account {
    int number;
    int rows;
    std::string token;
    json firstRowRevision = nullptr; // of the row the write benchmark replaces

    std::string email() const { return "account" + std::to_string(number) + "@example.org"; }
};

// One server of each build for the run, with two accounts, filled once through the test hook.
struct Fixture {
    DevServerProcess server;
    HttpConnection client{server.port()}; // kept alive, without Nagle's delay
    Account small{1, 100, {}, nullptr};
    Account large{2, 10000, {}, nullptr};

    explicit Fixture(const DevServerProcess::Options& options) : server(options) {
        std::mt19937 random(5);
        for (Account* account : {&small, &large}) {
            signUp(*account);
            for (int i = 0; i < account->rows; ++i) {
                const json row = {{"email", account->email()},
                                  {"kind", "item"},
                                  {"id", itemID(account->number, i)},
                                  {"data", sealedText(random)}};
                const json stored = json::parse(post("/__test/rows", row));
                if (i == 0)
                    account->firstRowRevision = stored["revision"];
            }
        }
    }

    void signUp(Account& account) {
        const std::string authKey = std::string(42, 'k') + "A";
        post("/api/v1/accounts/register",
             {{"email", account.email()},
              {"authKey", authKey},
              {"salt", "AAECAwQFBgcICQoLDA0ODw"},
              {"kdf", {{"alg", "argon2id13"}, {"opslimit", 3}, {"memlimit", 67108864}}},
              {"protectedVaultKey", "v1.protected"}});
        const json login = {{"email", account.email()}, {"authKey", authKey}};
        account.token = json::parse(post("/api/v1/auth/login", login))["token"];
    }

    std::string post(const std::string& path, const json& body) {
        HttpConnection::Headers headers;
        if (path.rfind("/__test", 0) == 0)
            headers.emplace_back(DevServerProcess::testHookSecretHeader, server.testHookSecret());
        const auto reply = client.request("POST", path, body.dump(), headers);
        if (reply.status >= 300)
            throw std::runtime_error("POST " + path + " failed");
        return reply.body;
    }

    static HttpConnection::Headers authorized(const Account& account) {
        return {{"Authorization", "Bearer " + account.token}};
    }

    // The fixture of the server the benchmark's first argument names; null when it is skipped.
    static Fixture* shared(benchmark::State& state) {
        static std::map<std::int64_t, std::unique_ptr<Fixture>> fixtures;
        const auto options = quiventra::bench::serverOptions(state);
        if (!options)
            return nullptr;
        std::unique_ptr<Fixture>& fixture = fixtures[state.range(0)];
        if (!fixture)
            fixture = std::make_unique<Fixture>(*options);
        return fixture.get();
    }
};

// Replaces one row of the account again and again, each time at its new revision.
void BM_RowUpdate(benchmark::State& state) {
    Fixture* shared = Fixture::shared(state);
    if (!shared)
        return;
    Fixture& fixture = *shared;
    Account& account = state.range(1) == 0 ? fixture.small : fixture.large;
    const std::string path = "/api/v1/items/" + itemID(account.number, 0);
    std::mt19937 random(9);
    const std::string data = sealedText(random);
    for (auto _ : state) {
        const json body = {{"data", data}, {"baseRevision", account.firstRowRevision}};
        const auto reply = fixture.client.request("PUT", path, body.dump(), Fixture::authorized(account));
        if (reply.status != 200) {
            state.SkipWithError("the update was refused");
            break;
        }
        account.firstRowRevision = json::parse(reply.body)["revision"];
    }
    state.counters["rows"] = account.rows;
}
BENCHMARK(BM_RowUpdate)
    ->ArgNames({"server", "large"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The first page of a full sync of the 10,000-row account, as the client asks for it.
void BM_SyncPage(benchmark::State& state) {
    Fixture* shared = Fixture::shared(state);
    if (!shared)
        return;
    Fixture& fixture = *shared;
    const std::string path = "/api/v1/sync?since=0&limit=" + std::to_string(state.range(1));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto reply = fixture.client.request("GET", path, {}, Fixture::authorized(fixture.large));
        if (reply.status != 200) {
            state.SkipWithError("the page was refused");
            break;
        }
        bytes = reply.body.size();
    }
    state.counters["page_KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_SyncPage)
    ->ArgNames({"server", "limit"})
    ->ArgsProduct({{0, 1}, {500, 1000}})
    ->Unit(benchmark::kMillisecond);

// A request with the least work behind it, after the first on the same connection.
void BM_KeptAliveRoundTrip(benchmark::State& state) {
    Fixture* fixture = Fixture::shared(state);
    if (!fixture)
        return;
    for (auto _ : state) {
        const auto reply = fixture->client.request("GET", "/health");
        if (reply.status != 200) {
            state.SkipWithError("the server did not answer");
            break;
        }
    }
}
BENCHMARK(BM_KeptAliveRoundTrip)->ArgName("server")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
