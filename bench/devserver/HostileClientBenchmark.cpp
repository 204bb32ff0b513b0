// The local server under clients that try to wear it down, each figure beside its goal: the server's
// memory under a 64 MiB body (chunked, and without a length), how fast a declared 1 TiB body is
// refused, how fast /health answers among 600 slow clients and a new client among 10,000, how fast
// SIGTERM ends it with 600 slow clients, whether its threads return to the base after 3,000 short
// connections, and when the request deadline cuts a trickling client.
#include "bench/BenchGoal.h"
#include "bench/devserver/ServersCompared.h"
#include "tests/support/RawConnection.h"

#include <sys/resource.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using quiventra::bench::reportGoal;
using quiventra::bench::serverOptions;
using quiventra::bench::StepTimes;
using quiventra::test::DevServerProcess;
using quiventra::test::RawConnection;

namespace {

const std::string healthRequest = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
const std::string unfinishedHeaders = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
const std::string itemPut = "PUT /api/v1/items/5d1c0f2e-0000-4000-8000-000000000001 HTTP/1.1\r\n"
                            "Host: 127.0.0.1\r\nContent-Type: application/json\r\n";
const std::string unfinishedBody = itemPut + "Content-Length: 1000\r\n\r\n{\"data\":\"";
constexpr std::size_t flood = 64 * 1024 * 1024;

using Clients = std::vector<std::unique_ptr<RawConnection>>;

void connect(Clients& clients, int port, int count, const std::string& sent) {
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<RawConnection>(port));
        clients.back()->sendAll(sent);
    }
}

// A figure of the server's from the kernel's account of the process, such as "VmHWM:" in KiB.
long statusOf(int pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The most memory the server took in while one client sent 64 MiB of body: chunked (1) or without a
// length, running to the close (2).
void BM_FloodPeak(benchmark::State& state) {
    const auto options = serverOptions(state);
    if (!options)
        return;
    const bool chunked = state.range(1) == 1;
    const std::string head = itemPut + (chunked ? "Transfer-Encoding: chunked\r\n\r\n" : "\r\n");
    const std::string unit =
        chunked ? "10000\r\n" + std::string(0x10000, 'x') + "\r\n" : std::string(65536, 'x');
    double peakMiB = 0;
    for (auto _ : state) {
        DevServerProcess server(*options);
        const long before = statusOf(server.pid(), "VmHWM:");
        RawConnection client(server.port());
        client.sendAll(head);
        client.sendUntilAnswered(unit, flood);
        client.reply(30s);
        peakMiB = double(statusOf(server.pid(), "VmHWM:") - before) / 1024;
    }
    reportGoal(state, "peak_MiB", peakMiB, 16);
}
BENCHMARK(BM_FloodPeak)->ArgNames({"server", "chunked"})->ArgsProduct({{0, 1}, {1, 2}})->Iterations(1);

// From the last byte of a head declaring a 1 TiB body to the refusal.
void BM_HugeLengthRefused(benchmark::State& state) {
    const auto options = serverOptions(state);
    if (!options)
        return;
    DevServerProcess server(*options);
    StepTimes times;
    for (auto _ : state) {
        RawConnection client(server.port());
        times.time([&] {
            client.sendAll(itemPut + "Content-Length: 1099511627776\r\n\r\n");
            client.reply(30s);
        });
    }
    reportGoal(state, "median_ms", times.median(), 10);
}
BENCHMARK(BM_HugeLengthRefused)->ArgName("server")->Arg(0)->Arg(1)->Iterations(20);

// A /health request among `slow` clients, half of them stalled in their headers and half in a body.
void healthAmong(benchmark::State& state, int slow, double goalMs) {
    const auto options = serverOptions(state);
    if (!options)
        return;
    DevServerProcess server(*options);
    Clients clients;
    connect(clients, server.port(), slow / 2, unfinishedHeaders);
    connect(clients, server.port(), slow / 2, unfinishedBody);
    StepTimes times;
    for (auto _ : state) {
        times.time([&] {
            RawConnection prompt(server.port());
            prompt.sendAll(healthRequest);
            if (!prompt.reply(30s))
                state.SkipWithError("no answer");
        });
    }
    reportGoal(state, "median_ms", times.median(), goalMs);
}

void BM_HealthAmongSlowClients(benchmark::State& state) {
    healthAmong(state, 600, 50);
}
BENCHMARK(BM_HealthAmongSlowClients)->ArgName("server")->Arg(0)->Arg(1)->Iterations(5);

// With 10,000 slow clients each holding a connection (the descriptor limit raised as far as this
// process may; the server raises its own).
void BM_NewClientAmongTenThousand(benchmark::State& state) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < 10500) {
        state.SkipWithError("the descriptor limit leaves no room for 10,000 clients");
        return;
    }
    healthAmong(state, 10000, 1000);
}
BENCHMARK(BM_NewClientAmongTenThousand)->ArgName("server")->Arg(0)->Arg(1)->Iterations(1);

// From SIGTERM to the end of the process, with 600 slow clients connected.
void BM_StopWithSlowClients(benchmark::State& state) {
    const auto options = serverOptions(state);
    if (!options)
        return;
    StepTimes times;
    for (auto _ : state) {
        DevServerProcess server(*options);
        Clients clients;
        connect(clients, server.port(), 300, unfinishedHeaders);
        connect(clients, server.port(), 300, unfinishedBody);
        RawConnection last(server.port());
        last.sendAll(healthRequest);
        last.reply(30s); // every connection before it has been taken in
        times.time([&] { server.stop(); });
    }
    reportGoal(state, "median_ms", times.median(), 200);
}
BENCHMARK(BM_StopWithSlowClients)->ArgName("server")->Arg(0)->Arg(1)->Iterations(3);

// The server's threads beyond those it had before 3,000 short connections of one request each, once
// its idle workers have had 2 s to end (they are told to after 100 ms).
void BM_ThreadsAfterShortConnections(benchmark::State& state) {
    const auto options = serverOptions(state);
    if (!options)
        return;
    double extra = 0;
    for (auto _ : state) {
        DevServerProcess server(*options);
        server.hook("POST", "/__test/limits", R"({"idleWorkerMs": 100})");
        const long base = statusOf(server.pid(), "Threads:");
        for (int i = 0; i < 3000; ++i) {
            RawConnection client(server.port());
            client.sendAll("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
            client.reply(30s);
        }
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (statusOf(server.pid(), "Threads:") > base && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        extra = double(statusOf(server.pid(), "Threads:") - base);
    }
    reportGoal(state, "threads_over_base", extra, 0);
}
BENCHMARK(BM_ThreadsAfterShortConnections)->ArgName("server")->Arg(0)->Arg(1)->Iterations(1);

// A client sending a byte of its headers every 50 ms under a request deadline of 300 ms: when the
// server ends its connection, from the first byte.
void BM_TricklingClientCut(benchmark::State& state) {
    auto options = serverOptions(state);
    if (!options)
        return;
    options->extraArguments = {"--request-timeout-ms", "300"};
    DevServerProcess server(*options);
    double cutMs = -1; // not cut within 10 s
    for (auto _ : state) {
        RawConnection trickling(server.port());
        const auto start = std::chrono::steady_clock::now();
        trickling.sendAll(unfinishedHeaders);
        bool ended = false;
        for (int i = 0; i < 200 && !ended; ++i) {
            ended = trickling.endedWithin(50ms);
            if (!ended)
                trickling.sendSome("x");
        }
        cutMs = ended ? msSince(start) : -1;
    }
    reportGoal(state, "cut_ms", cutMs, 400);
}
BENCHMARK(BM_TricklingClientCut)->ArgName("server")->Arg(0)->Arg(1)->Iterations(1);

} // namespace
