#pragma once

namespace quiventra {

// Frees, when it goes, what OpenSSL keeps for the calling thread (its error queue, its random
// generators). OpenSSL frees that itself when a thread ends, but only until its own exit handler has
// run, and a pool thread ends when the pool lets it go: even after a wait for the pool, its
// thread-exit handlers may still be to come when main() returns. So a task that calls OpenSSL on a
// pool thread holds one for the length of its work; a later call on the thread makes the state anew.
//
//     HTTPExchange perform(...) {
//         const OpenSslThreadRelease openSslState;
//         ... curl, which calls OpenSSL ...
//     }
class OpenSslThreadRelease {
public:
    OpenSslThreadRelease() = default;
    OpenSslThreadRelease(const OpenSslThreadRelease&) = delete;
    OpenSslThreadRelease& operator=(const OpenSslThreadRelease&) = delete;
    ~OpenSslThreadRelease();
};

} // namespace quiventra
