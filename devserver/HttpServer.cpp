#include "devserver/HttpServer.h"

#include "devserver/WorkerPool.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t minimumThreads = 8;
constexpr std::size_t maximumThreads = 256;
constexpr std::size_t requestsPerConnection = 100;
constexpr milliseconds stopCheckInterval{50};

struct Connection {
    socket_t fd;
    std::uint64_t number;
};
thread_local const Connection* current = nullptr;

// True when the socket becomes ready for `events` within `timeout` (a closed or failed socket counts
// as ready: the read or write that follows reports it).
bool waitFor(socket_t fd, short events, milliseconds timeout) {
    pollfd entry{fd, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, int(std::max(timeout, milliseconds(0)).count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

void describe(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// One connection's bytes, read through a buffer. While a deadline is set, reading waits no longer
// than it allows, and a read that runs out of time fails.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(socket_t fd, milliseconds readTimeout, milliseconds writeTimeout)
        : fd_(fd), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

    void setDeadline(std::optional<Clock::time_point> deadline) { deadline_ = deadline; }
    bool missedDeadline() const { return missed_; }
    bool hasBuffered() const { return offset_ < filled_; }

    bool is_readable() const override { return hasBuffered() || waitReadable(); }
    bool is_writable() const override { return waitFor(fd_, POLLOUT, writeTimeout_); }

    ssize_t read(char* data, size_t size) override {
        if (!hasBuffered()) {
            if (!waitReadable())
                return -1;
            ssize_t received = 0;
            do {
                received = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
            } while (received < 0 && errno == EINTR);
            if (received <= 0)
                return received;
            offset_ = 0;
            filled_ = std::size_t(received);
        }
        const std::size_t count = std::min(size, filled_ - offset_);
        std::memcpy(data, buffer_.data() + offset_, count);
        offset_ += count;
        return ssize_t(count);
    }

    ssize_t write(const char* data, size_t size) override {
        if (!is_writable())
            return -1;
        ssize_t sent = 0;
        do {
            sent = ::send(fd_, data, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            describe(address, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            describe(address, ip, port);
    }
    socket_t socket() const override { return fd_; }

private:
    bool waitReadable() const {
        milliseconds timeout = readTimeout_;
        if (deadline_)
            timeout = std::min(timeout, std::chrono::ceil<milliseconds>(*deadline_ - Clock::now()));
        if (waitFor(fd_, POLLIN, timeout))
            return true;
        missed_ = missed_ || (deadline_ && Clock::now() >= *deadline_);
        return false;
    }

    socket_t fd_;
    milliseconds readTimeout_;
    milliseconds writeTimeout_;
    std::optional<Clock::time_point> deadline_;
    mutable bool missed_ = false;
    std::array<char, 16384> buffer_{};
    std::size_t offset_ = 0;
    std::size_t filled_ = 0;
};

milliseconds duration(time_t seconds, time_t microseconds) {
    return milliseconds(seconds * 1000 + microseconds / 1000);
}

} // namespace

HttpServer::HttpServer(const ConnectionLimits& limits) : limits_(limits) {
    new_task_queue = [] {
        return new WorkerPool(minimumThreads, maximumThreads);
    };
    set_keep_alive_max_count(requestsPerConnection);
}

int HttpServer::bind(const std::string& host, int port) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // The library listens with a queue of 5: a burst of new connections would wait for SYN retries.
    if (bound > 0 && ::listen(svr_sock_, SOMAXCONN) != 0)
        return -1;
    return bound;
}

std::uint64_t HttpServer::currentConnection() {
    return current ? current->number : 0;
}

void HttpServer::hangUpCurrentConnection() {
    if (current)
        ::shutdown(current->fd, SHUT_RDWR);
}

bool HttpServer::awaitRequest(socket_t sock) const {
    const Clock::time_point end = Clock::now() + milliseconds(limits_.keepAliveTimeoutMs.load());
    while (svr_sock_ != INVALID_SOCKET) {
        const milliseconds left = std::chrono::ceil<milliseconds>(end - Clock::now());
        if (left <= milliseconds(0))
            return false;
        if (waitFor(sock, POLLIN, std::min(left, stopCheckInterval)))
            return true;
    }
    return false;
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const Connection connection{sock, ++accepted_};
    current = &connection;
    ConnectionStream stream(sock, duration(read_timeout_sec_, read_timeout_usec_),
                            duration(write_timeout_sec_, write_timeout_usec_));
    bool handled = true;
    for (std::size_t left = keep_alive_max_count_; handled && left > 0; --left) {
        if (!stream.hasBuffered() && !awaitRequest(sock))
            break;
        stream.setDeadline(Clock::now() + milliseconds(limits_.headerTimeoutMs.load()));
        bool closed = false;
        handled = process_request(stream, left == 1, closed,
                                  [&stream](httplib::Request&) { stream.setDeadline(std::nullopt); });
        if (closed || stream.missedDeadline())
            break;
    }
    current = nullptr;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return handled;
}

} // namespace devserver
