/*
 * Answers loopback connections one at a time on a thread of its own, with the bytes the test has
 * set. The constructor listens before it starts the thread; serve accepts a connection, and handle
 * reads one request from it, records it and replies. The script and the record pass between the
 * test and the server thread under m_mutex, while m_stop, checked between short waits, ends the
 * loops.
 */
#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

ScriptedServer::ScriptedServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0)
        throw std::runtime_error("cannot listen on loopback");
    // The zeroed address asks for port 0, so the system picks a free port, which is read back
    // here.
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer() {
    // Set before the join, or serve would never return; the listener is closed only after it, as
    // serve still polls it.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

QByteArray ScriptedServer::baseURL() const {
    return "http://127.0.0.1:" + QByteArray::number(m_port);
}

void ScriptedServer::setScript(Script script) {
    std::lock_guard lock(m_mutex);
    m_script = std::move(script);
}

QList<ScriptedServer::Received> ScriptedServer::received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

// The blank line follows extraHeaders directly, so each header given there must bring its own
// "\r\n".
QByteArray ScriptedServer::reply(int status, const QByteArray& body, const QByteArray& extraHeaders) {
    return "HTTP/1.1 " + QByteArray::number(status) +
           " Scripted\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

void ScriptedServer::serve() {
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0)
            continue;
        const int fd = ::accept(m_listener, nullptr, nullptr);
        if (fd >= 0) {
            handle(fd);
            ::close(fd);
        }
    }
}

void ScriptedServer::handle(int fd) {
    QByteArray input;
    char buffer[65536];
    qsizetype headerEnd = -1;
    qint64 bodyLength = 0;
    while (!m_stop) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 20) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        input.append(buffer, n);
        if (headerEnd < 0 && (headerEnd = input.indexOf("\r\n\r\n")) >= 0) {
            for (const QByteArray& line : input.left(headerEnd).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    bodyLength = line.mid(15).trimmed().toLongLong();
        }
        // With the blank line found at 100 and a Content-Length of 2, the request is whole at 106
        // bytes; without that header the body counts as empty.
        if (headerEnd >= 0 && input.size() >= headerEnd + 4 + bodyLength)
            break;
    }
    Script script;
    {
        // Recorded before the reply, so a client that has its answer finds its request in
        // received(). The script is copied so that the delay runs without the lock.
        std::lock_guard lock(m_mutex);
        const QByteArray head = input.left(headerEnd + 2);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        m_received.append({requestLine.value(0), requestLine.value(1), head.mid(head.indexOf("\r\n") + 2),
                           input.mid(headerEnd + 4)});
        script = m_script;
    }
    if (script.closeWithoutReply)
        return;
    const auto until = std::chrono::steady_clock::now() + script.delay;
    // Short sleeps let the destructor cut a long delay.
    while (!m_stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::send(fd, script.response.constData(), size_t(script.response.size()), MSG_NOSIGNAL);
}
