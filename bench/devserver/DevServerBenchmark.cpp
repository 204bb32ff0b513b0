// The local server over HTTP on one kept-alive connection, as the client talks to it: replacing one
// row of an account of 100 rows and of one of 10,000 rows (a write's cost should not grow with the
// account), the first page of a full sync of the 10,000 rows, and a bare round trip.
#include "tests/support/DevServerProcess.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>
#include <stdexcept>

using nlohmann::json;
using quiventra::test::DevServerProcess;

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

// One server for the run with two accounts, filled once through the test hook.
struct Fixture {
    DevServerProcess server;
    httplib::Client client{"127.0.0.1", server.port()};
    Account small{1, 100, {}, nullptr};
    Account large{2, 10000, {}, nullptr};

    Fixture() {
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true); // a request's headers and body leave without waiting for an ACK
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
        httplib::Headers headers;
        if (path.rfind("/__test", 0) == 0)
            headers.emplace(DevServerProcess::testHookSecretHeader, server.testHookSecret());
        const auto reply = client.Post(path.c_str(), headers, body.dump(), "application/json");
        if (!reply || reply->status >= 300)
            throw std::runtime_error("POST " + path + " failed");
        return reply->body;
    }

    static httplib::Headers authorized(const Account& account) {
        return {{"Authorization", "Bearer " + account.token}};
    }

    static Fixture& shared() {
        static Fixture fixture;
        return fixture;
    }
};

// Replaces one row of the account again and again, each time at its new revision.
void BM_RowUpdate(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    Account& account = state.range(0) == 0 ? fixture.small : fixture.large;
    const std::string path = "/api/v1/items/" + itemID(account.number, 0);
    std::mt19937 random(9);
    const std::string data = sealedText(random);
    for (auto _ : state) {
        const json body = {{"data", data}, {"baseRevision", account.firstRowRevision}};
        const auto reply =
            fixture.client.Put(path.c_str(), Fixture::authorized(account), body.dump(), "application/json");
        if (!reply || reply->status != 200) {
            state.SkipWithError("the update was refused");
            break;
        }
        account.firstRowRevision = json::parse(reply->body)["revision"];
    }
    state.counters["rows"] = account.rows;
}
BENCHMARK(BM_RowUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first page of a full sync of the 10,000-row account, as the client asks for it.
void BM_SyncPage(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    const std::string path = "/api/v1/sync?since=0&limit=" + std::to_string(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto reply = fixture.client.Get(path.c_str(), Fixture::authorized(fixture.large));
        if (!reply || reply->status != 200) {
            state.SkipWithError("the page was refused");
            break;
        }
        bytes = reply->body.size();
    }
    state.counters["page_KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_SyncPage)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// A request with the least work behind it, after the first on the same connection.
void BM_KeptAliveRoundTrip(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        const auto reply = fixture.client.Get("/health");
        if (!reply || reply->status != 200) {
            state.SkipWithError("the server did not answer");
            break;
        }
    }
}
BENCHMARK(BM_KeptAliveRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
