/*
 * Keeps the set of sockets curl has open so that another thread can break off exchanges blocked on
 * them. watch() routes a handle's socket opening and closing through this object; cancel() shuts
 * down what is in the set. One mutex guards both the set and the flag.
 */
#include "QuiventraKit/platform/CurlCancellation.h"

#include <sys/socket.h>
#include <unistd.h>

namespace quiventra {

void CurlCancellation::cancel() {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    // Every socket in the set is still open and curl's: it leaves the set before it is closed.
    for (const curl_socket_t socket : m_open)
        ::shutdown(socket, SHUT_RDWR);
}

bool CurlCancellation::isCancelled() const {
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void CurlCancellation::watch(const CurlLibrary& curl, CURL* easy) {
    curl.easySetopt(easy, CURLOPT_OPENSOCKETFUNCTION, &CurlCancellation::openSocket);
    curl.easySetopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl.easySetopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CurlCancellation::closeSocket);
    curl.easySetopt(easy, CURLOPT_CLOSESOCKETDATA, this);
}

curl_socket_t CurlCancellation::openSocket(void* self, curlsocktype, curl_sockaddr* address) {
    auto* cancellation = static_cast<CurlCancellation*>(self);
    // Held from the check to the insert, so a concurrent cancel() either comes first and the
    // socket is refused, or comes later and finds it in the set.
    std::lock_guard lock(cancellation->m_mutex);
    if (cancellation->m_cancelled)
        return CURL_SOCKET_BAD;
    const curl_socket_t socket = ::socket(address->family, address->socktype, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        cancellation->m_open.insert(socket);
    return socket;
}

int CurlCancellation::closeSocket(void* self, curl_socket_t socket) {
    auto* cancellation = static_cast<CurlCancellation*>(self);
    {
        // Erased before the close, since the system may hand the same number to an unrelated
        // descriptor right after it.
        std::lock_guard lock(cancellation->m_mutex);
        cancellation->m_open.erase(socket);
    }
    return ::close(socket);
}

} // namespace quiventra
