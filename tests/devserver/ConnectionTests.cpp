#include "tests/devserver/ServerClient.h"
#include "tests/support/RawConnection.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace quiventra::test;
using namespace std::chrono_literals;

namespace {

const std::string healthRequest = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
const std::string unfinishedHeaders = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
const std::string unfinishedBody = "PUT /api/v1/items/5d1c0f2e-0000-4000-8000-000000000001 HTTP/1.1\r\n"
                                   "Host: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                   "Content-Length: 1000\r\n\r\n{\"data\":\"";

using Clients = std::vector<std::unique_ptr<RawConnection>>;

void connect(Clients& clients, int port, int count, const std::string& sent) {
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(clients.back()->sendAll(sent));
    }
}

// With `each` clients that never finish their headers and as many that never finish their body, a
// new client is still answered (the bound only catches an answer that never comes).
void expectAnsweredBesideSlowClients(int each) {
    DevServerProcess server;
    Clients slow;
    connect(slow, server.port(), each, unfinishedHeaders);
    connect(slow, server.port(), each, unfinishedBody);
    RawConnection prompt(server.port());
    ASSERT_TRUE(prompt.sendAll(healthRequest));
    const auto reply = prompt.reply(30s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

// The server's threads, from the kernel's account of the process.
int threadsOf(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}

// Waits for the server's thread count to meet `holds`; false when it has not within 30 s.
template <typename Condition> bool threadsReach(int pid, Condition holds) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!holds(threadsOf(pid))) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

} // namespace

// Clients that never finish their requests hold no worker, however many: a new client is answered
// at once (the goal is within 1 s).
TEST(DevServerConnections, SlowClientsDoNotHoldUpOthers) {
    expectAnsweredBesideSlowClients(300);
}

// With as many slow clients as a busy machine would see, each holding a connection, the server still
// takes a new one and answers it (the goal is within 1 s). Both processes raise their descriptor limit
// as far as they may; the test needs room for 10,000 connections on each side.
TEST(DevServerConnections, TenThousandSlowClientsLeaveRoomForANewOne) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < 10500)
        GTEST_SKIP() << "the descriptor limit of " << limit.rlim_cur << " leaves no room for 10,000 clients";
    expectAnsweredBesideSlowClients(5000);
}

// Headers and body must arrive within one deadline from the request's first byte, however steadily
// they trickle in; past it the connection is closed. The deadline is set by option or by hook.
TEST(DevServerConnections, ARequestMustArriveWithinOneDeadline) {
    DevServerProcess::Options shortDeadline;
    shortDeadline.extraArguments = {"--request-timeout-ms", "300"};
    DevServerProcess byOption(shortDeadline);
    DevServerProcess byHook;
    ASSERT_EQ(byHook.hook("POST", "/__test/limits", R"({"requestTimeoutMs": 300})").status, 200);
    for (const DevServerProcess* server : {&byOption, &byHook}) {
        for (const std::string& start : {unfinishedHeaders, unfinishedBody}) {
            SCOPED_TRACE(start);
            RawConnection trickling(server->port());
            ASSERT_TRUE(trickling.sendAll(start));
            bool ended = false;
            for (int i = 0; i < 600 && !ended; ++i) { // one byte every 50 ms: never idle for long
                ended = trickling.endedWithin(50ms);
                if (!ended)
                    ASSERT_GE(trickling.sendSome("x"), 0);
            }
            EXPECT_TRUE(ended);
        }
    }
}

// SIGTERM ends the server at once whatever its clients do: connections waiting for a request are
// closed, a request held by a scripted delay and a reply its client never reads are cut, and the
// database is closed cleanly (SQLite removes its WAL file then). The goal is 2 s; the bound here
// only catches a server that hangs.
TEST(DevServerConnections, StopsAtOnceWhateverItsClientsDo) {
    DevServerProcess server;
    server.scriptReply(R"({"path": "/health", "mode": "handle", "delayMs": 60000})");
    server.scriptReply(R"({"path": "/big", "bodyBytes": 16777216})");
    Clients clients;
    connect(clients, server.port(), 1, unfinishedHeaders);
    connect(clients, server.port(), 1, unfinishedBody);
    connect(clients, server.port(), 1, "");
    connect(clients, server.port(), 1, healthRequest);
    RawConnection unread(server.port(), 4096);
    ASSERT_TRUE(unread.sendAll("GET /big HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(unread.readable(30s)); // its reply has begun, and stalls with the client's buffer full
    const auto logged = [&] {
        return server.requestLog().find("\"/health\"") != std::string::npos;
    };
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         !logged() && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(logged()); // the delayed request is in its handler

    const DevServerProcess::Ending ending = server.stop();
    EXPECT_TRUE(ending.clean);
    EXPECT_LT(ending.took, 8s);
    EXPECT_FALSE(std::filesystem::exists(server.dataFile() + "-wal"));
}

// A burst of requests grows the pool of workers; once idle, the workers beyond its base size end.
TEST(DevServerConnections, WorkersBeyondTheBaseEndOnceIdle) {
    DevServerProcess server;
    ASSERT_EQ(server.hook("POST", "/__test/limits", R"({"idleWorkerMs": 100})").status, 200);
    server.scriptReply(R"({"path": "/health", "mode": "handle", "delayMs": 1000, "times": 0})");
    const int before = threadsOf(server.pid());
    Clients clients;
    connect(clients, server.port(), 40, healthRequest);
    EXPECT_TRUE(threadsReach(server.pid(), [&](int threads) { return threads >= before + 20; }));
    for (auto& client : clients) {
        const auto reply = client->reply(30s);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
    }
    EXPECT_TRUE(threadsReach(server.pid(), [&](int threads) { return threads <= before; }))
        << threadsOf(server.pid()) << " threads, " << before << " before the burst";
}
