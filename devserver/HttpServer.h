#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>

namespace devserver {

// What a connection may take of the server, changeable while it runs (by the test hooks).
struct ConnectionLimits {
    // From the first byte of a request to the end of its headers; a slower client is cut off.
    std::atomic<std::int64_t> headerTimeoutMs{10000};
    // How long a kept-alive connection may wait idle for its next request before the server closes it.
    std::atomic<std::int64_t> keepAliveTimeoutMs{5000};
};

// cpp-httplib's request handling over connections the server drives itself: replies leave without
// Nagle's delay, each request gets a bounded time to send its headers, a pool that grows while every
// thread is busy serves the connections, and a request's handler can end its connection without
// sending a byte of the reply.
class HttpServer : public httplib::Server {
public:
    explicit HttpServer(const ConnectionLimits& limits);

    // Binds to the host and port (0: any free port) with a queue of pending connections as long as the
    // system allows; returns the port, or -1.
    int bind(const std::string& host, int port);

    // The number of the connection whose request this thread is handling (the first one accepted is
    // 1), or 0 outside a request.
    static std::uint64_t currentConnection();
    // Ends that connection at once: its client receives nothing more, not even a status line.
    static void hangUpCurrentConnection();

private:
    bool process_and_close_socket(socket_t sock) override;
    // Waits for the first byte of the next request; false when the connection or the server ends.
    bool awaitRequest(socket_t sock) const;

    const ConnectionLimits& limits_;
    std::atomic<std::uint64_t> accepted_{0};
};

} // namespace devserver
