#pragma once

#include <curl/curl.h>

#include <array>
#include <mutex>

namespace quiventra {

// A curl share handle for connections, DNS answers and TLS sessions, safe to use from many
// threads at once: curl takes one of our locks around every access to a shared part.
class CurlShare {
public:
    CurlShare();
    ~CurlShare();
    CurlShare(const CurlShare&) = delete;
    CurlShare& operator=(const CurlShare&) = delete;

    CURLSH* handle() const { return m_handle; }

    // curl_global_init, once per process, before any handle is made.
    static void ensureGlobalInit();

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user);
    static void unlock(CURL*, curl_lock_data data, void* user);

    CURLSH* m_handle = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks;
};

} // namespace quiventra
