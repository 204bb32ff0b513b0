/*
 * Drives one non-blocking TCP socket with poll, so that waits end at a deadline. Incoming bytes
 * gather in received_ through receive(), and reply() cuts whole replies off its front, leaving the
 * rest for the next call. Once receive() sees the end of the stream or a hard error, ended_ stays
 * set and no further read is tried.
 */
#include "tests/support/RawConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <strings.h>

namespace quiventra::test {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so 0.4 ms left becomes 1 and poll sleeps instead of spinning on 0. A passed deadline
// gives 0, since a negative timeout would make poll wait forever.
int msUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<long long>(0, left));
}

// The Content-Length of a reply's head, 0 when it has none.
std::size_t contentLength(const std::string& head) {
    // Starts at the first line break, which skips the status line. In "HTTP/1.1 200
    // OK\r\nContent-Length: 12" the break is at 15, the header starts at 17, and the number is
    // read 15 characters further on, giving 12.
    std::size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (strncasecmp(head.c_str() + at, "Content-Length:", 15) == 0)
            return std::size_t(std::strtoull(head.c_str() + at + 15, nullptr, 10));
    }
    return 0;
}

} // namespace

RawConnection::RawConnection(int port, int receiveBuffer)
    : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // Set before connect, because TCP agrees on its window scaling during the handshake.
    if (receiveBuffer > 0)
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to the dev server");
    // Only now non-blocking, so that connect above could wait for its result.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

RawConnection::~RawConnection() {
    close(fd_);
}

long RawConnection::sendSome(std::string_view bytes) {
    // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE and
    // end the test program.
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    return long(sent);
}

bool RawConnection::sendAll(std::string_view bytes, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        const long sent = sendSome(bytes);
        if (sent < 0)
            return false;
        bytes.remove_prefix(std::size_t(sent));
        // Polls only while bytes remain, so a full socket is waited for and not retried in a busy
        // loop. Running out of time also gives false.
        pollfd entry{fd_, POLLOUT, 0};
        if (!bytes.empty() && poll(&entry, 1, msUntil(deadline)) <= 0)
            return false;
    }
    return true;
}

void RawConnection::endSending() {
    ::shutdown(fd_, SHUT_WR);
}

// `unit` must not be empty, as its size is a divisor. With a unit of 10 and a total of 25, a first
// send of 4 leaves offset 4; the next sends offer 6, then 10, then 5 bytes, so a partial send
// never breaks the pattern.
std::size_t RawConnection::sendUntilAnswered(std::string_view unit, std::size_t total) {
    std::size_t sent = 0;
    std::size_t offset = 0; // into the unit
    while (sent < total) {
        pollfd entry{fd_, POLLIN | POLLOUT, 0};
        // Looks for an answer before each send, even when there is room for more; 30 s without any
        // event also end the loop.
        if (poll(&entry, 1, 30000) <= 0 || (entry.revents & (POLLIN | POLLERR | POLLHUP)))
            return sent;
        const long count = sendSome(unit.substr(offset, std::min(unit.size() - offset, total - sent)));
        if (count < 0)
            return sent;
        sent += std::size_t(count);
        offset = (offset + std::size_t(count)) % unit.size();
    }
    return sent;
}

// True means go on: bytes came, or the read was merely interrupted or empty. False means the wait
// gave nothing or the stream is over, and ended_ tells which.
bool RawConnection::receive(Clock::time_point deadline) {
    pollfd entry{fd_, POLLIN, 0};
    if (ended_ || poll(&entry, 1, msUntil(deadline)) <= 0)
        return false;
    char buffer[65536];
    const ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
    if (count <= 0) {
        ended_ = count == 0 || (errno != EAGAIN && errno != EINTR);
        return !ended_;
    }
    received_.append(buffer, std::size_t(count));
    return true;
}

std::optional<RawConnection::Reply> RawConnection::reply(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const std::size_t headEnd = received_.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const std::string head = received_.substr(0, headEnd);
            const std::size_t length = contentLength(head);
            // With the blank line at 40 and a length of 12, the reply is whole at 40 + 4 + 12 = 56
            // bytes.
            if (received_.size() >= headEnd + 4 + length) {
                // "HTTP/1.1 " is 9 characters long, so the status number starts at offset 9.
                Reply reply{std::atoi(head.c_str() + 9), head, received_.substr(headEnd + 4, length)};
                received_.erase(0, headEnd + 4 + length);
                return reply;
            }
        }
        // An interrupted poll also makes receive() return false, hence the second look at the end
        // and the clock.
        if (!receive(deadline) && (ended_ || Clock::now() >= deadline))
            return std::nullopt;
    }
}

// Bytes that arrive meanwhile are kept in received_, so reply() can still return them afterwards.
bool RawConnection::endedWithin(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!ended_ && Clock::now() < deadline)
        receive(deadline);
    return ended_;
}

bool RawConnection::readable(std::chrono::milliseconds timeout) const {
    pollfd entry{fd_, POLLIN, 0};
    // Bytes already moved into received_ no longer show up in poll, so they are checked first.
    return !received_.empty() || poll(&entry, 1, int(timeout.count())) > 0;
}

} // namespace quiventra::test
