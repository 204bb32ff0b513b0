#pragma once

#include "QuiventraKit/platform/CurlLibrary.h"

#include <mutex>
#include <set>

namespace quiventra {

// Ends a transport's exchanges early: it opens and closes their sockets for curl, and once
// cancelled shuts every open one down, so that an exchange waiting on one fails at once, and
// refuses new ones; an exchange's progress check asks isCancelled(). Safe from any thread; it must
// outlive every connection opened through it (the share's cache closes them last).
class CurlCancellation {
public:
    CurlCancellation() = default;
    CurlCancellation(const CurlCancellation&) = delete;
    CurlCancellation& operator=(const CurlCancellation&) = delete;

    void cancel();
    bool isCancelled() const;

    // Sets the easy handle's socket callbacks to this object's.
    void watch(const CurlLibrary& curl, CURL* easy);

private:
    static curl_socket_t openSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int closeSocket(void* self, curl_socket_t socket);

    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    std::set<curl_socket_t> m_open;
};

} // namespace quiventra
