#include "QuiventraKit/platform/CurlShare.h"

#include <new>

namespace quiventra {

void CurlShare::ensureGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlShare::CurlShare() {
    ensureGlobalInit();
    m_handle = curl_share_init();
    if (!m_handle)
        throw std::bad_alloc();
    curl_share_setopt(m_handle, CURLSHOPT_USERDATA, this);
    curl_share_setopt(m_handle, CURLSHOPT_LOCKFUNC, &CurlShare::lock);
    curl_share_setopt(m_handle, CURLSHOPT_UNLOCKFUNC, &CurlShare::unlock);
    curl_share_setopt(m_handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(m_handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(m_handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

CurlShare::~CurlShare() {
    curl_share_cleanup(m_handle);
}

void CurlShare::lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<CurlShare*>(user)->m_locks[data].lock();
}

void CurlShare::unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<CurlShare*>(user)->m_locks[data].unlock();
}

} // namespace quiventra
