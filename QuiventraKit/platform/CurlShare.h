#pragma once

#include "QuiventraKit/platform/CurlLibrary.h"

#include <array>
#include <mutex>

namespace quiventra {

// A curl share handle for connections, DNS answers and TLS sessions, safe to use from many
// threads at once: curl takes one of our locks around every access to a shared part.
class CurlShare {
public:
    explicit CurlShare(const CurlLibrary& curl);
    ~CurlShare();
    CurlShare(const CurlShare&) = delete;
    CurlShare& operator=(const CurlShare&) = delete;

    CURLSH* handle() const { return m_handle; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user);
    static void unlock(CURL*, curl_lock_data data, void* user);

    const CurlLibrary& m_curl;
    CURLSH* m_handle = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks;
};

} // namespace quiventra
