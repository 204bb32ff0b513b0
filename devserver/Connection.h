#pragma once

#include "devserver/RequestFramer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace devserver {

// One client connection. The connection loop owns it and reads its requests; while a worker serves
// one of them the loop leaves it alone, and the worker hands it back when the reply has gone.
struct Connection {
    enum class Phase { reading, serving, closing, closed };

    Connection(int fd, std::uint64_t number, std::size_t bodyLimit, std::size_t requestsLeft)
        : fd(fd), number(number), framer(bodyLimit), requestsLeft(requestsLeft) {}

    const int fd;
    const std::uint64_t number; // the first connection the server accepted is 1
    std::string input;          // bytes read and not yet taken by the framer
    RequestFramer framer;
    std::string request;       // the whole request a worker serves
    bool continueSent = false; // the loop has asked the client for the request's body
    std::size_t requestsLeft;  // before the connection is closed

    // The loop's own state.
    Phase phase = Phase::reading;
    std::chrono::steady_clock::time_point deadline; // when the current phase is cut off
    bool peerClosed = false;                        // the client has sent its last byte
    std::size_t discarded = 0;                      // bytes dropped while closing
};

} // namespace devserver
