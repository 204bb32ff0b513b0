#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

using namespace quiventra::test;
using namespace std::chrono_literals;

namespace {

// A connection to the server that has sent `bytes` and is kept open.
class OpenConnection {
public:
    OpenConnection(int port, const std::string& bytes) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            (void)!write(fd_, bytes.data(), bytes.size());
    }
    ~OpenConnection() { close(fd_); }
    OpenConnection(const OpenConnection&) = delete;
    OpenConnection& operator=(const OpenConnection&) = delete;

    // Whether the server sends a byte within `timeout`.
    bool answeredWithin(std::chrono::milliseconds timeout) const {
        pollfd entry{fd_, POLLIN, 0};
        char byte = 0;
        return poll(&entry, 1, int(timeout.count())) > 0 && read(fd_, &byte, 1) == 1;
    }

    // Whether the server ends the connection within `timeout`; whatever it sends first is skipped.
    bool endedWithin(std::chrono::milliseconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        char buffer[512];
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd entry{fd_, POLLIN, 0};
            if (left <= 0ms || poll(&entry, 1, int(left.count())) <= 0)
                return false;
            if (read(fd_, buffer, sizeof buffer) <= 0)
                return true;
        }
    }

private:
    int fd_;
};

const std::string unfinishedHeaders = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";

} // namespace

TEST(DevServerConnections, ClientsSlowToSendTheirHeadersDoNotHoldUpOthers) {
    DevServerProcess server;
    std::vector<std::unique_ptr<OpenConnection>> slow;
    for (int i = 0; i < 24; ++i)
        slow.push_back(std::make_unique<OpenConnection>(server.port(), unfinishedHeaders));
    // Each of them waits for its headers on a thread of its own, well within its header deadline.
    const OpenConnection prompt(server.port(), "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(prompt.answeredWithin(3s));
}

TEST(DevServerConnections, AClientThatNeverFinishesItsHeadersIsCutOff) {
    DevServerProcess server;
    EXPECT_EQ(server.hook("POST", "/__test/limits", R"({"headerTimeoutMs": 200})").status, 200);
    const OpenConnection trickling(server.port(), unfinishedHeaders);
    EXPECT_TRUE(trickling.endedWithin(3s));
}
