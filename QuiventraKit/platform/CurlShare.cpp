/*
 * Creates a curl share handle and supplies the locking curl needs to use it from several threads.
 * curl passes the object back as user data to the two static callbacks.
 */
#include "QuiventraKit/platform/CurlShare.h"

#include <new>

namespace quiventra {

CurlShare::CurlShare(const CurlLibrary& curl) : m_curl(curl) {
    m_handle = curl.shareInit();
    if (!m_handle)
        throw std::bad_alloc();
    curl.shareSetopt(m_handle, CURLSHOPT_USERDATA, this);
    curl.shareSetopt(m_handle, CURLSHOPT_LOCKFUNC, &CurlShare::lock);
    curl.shareSetopt(m_handle, CURLSHOPT_UNLOCKFUNC, &CurlShare::unlock);
    curl.shareSetopt(m_handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl.shareSetopt(m_handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl.shareSetopt(m_handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

CurlShare::~CurlShare() {
    m_curl.shareCleanup(m_handle);
}

// Each kind of data has its own mutex, so a DNS lookup does not hold up the connection cache. The
// access type is ignored: readers exclude each other too.
void CurlShare::lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<CurlShare*>(user)->m_locks[data].lock();
}

void CurlShare::unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<CurlShare*>(user)->m_locks[data].unlock();
}

} // namespace quiventra
