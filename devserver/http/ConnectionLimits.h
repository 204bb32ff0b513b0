#pragma once

#include <atomic>
#include <cstdint>

namespace devserver {

// What a connection may take of the server, changeable while it runs (by the test hooks).
struct ConnectionLimits {
    // From the first byte of a request to its last, headers and body; a slower client is cut off.
    std::atomic<std::int64_t> requestTimeoutMs{10000};
    // How long a kept-alive connection may wait idle for its next request before the server closes it.
    std::atomic<std::int64_t> keepAliveTimeoutMs{5000};
    // How long a worker beyond the pool's base size waits for a request before it ends.
    std::atomic<std::int64_t> idleWorkerMs{10000};
};

} // namespace devserver
