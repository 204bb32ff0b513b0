#include "devserver/ConnectionLoop.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// After a refusal, how long the loop drains what the client still sends, so that the reply reaches
// it before the connection is reset.
constexpr milliseconds lingerTime{1000};
constexpr milliseconds listenRetry{100}; // after running out of file descriptors
constexpr std::size_t readSize = 16384;
constexpr int readsPerWake = 4; // so that one fast sender does not hold up the others
const std::string continueLine = "HTTP/1.1 100 Continue\r\n\r\n";

// As many connections as the file descriptors allow, keeping some for the database and the logs.
std::size_t connectionsAllowed() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t usable = limit.rlim_cur > 128 ? limit.rlim_cur - 128 : 16;
    return std::size_t(std::min<rlim_t>(usable, 10000));
}

// What fits in the socket's buffer now; a reply this loop sends is a few hundred bytes.
void sendNow(int fd, const std::string& bytes) {
    (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace

ConnectionLoop::ConnectionLoop(const ConnectionLimits& limits, std::size_t bodyLimit,
                               std::size_t requestsPerConnection, Handlers handlers)
    : limits_(limits), bodyLimit_(bodyLimit), requestsPerConnection_(requestsPerConnection),
      handlers_(std::move(handlers)), maximumConnections_(connectionsAllowed()) {}

ConnectionLoop::~ConnectionLoop() {
    for (const auto& [pointer, connection] : connections_)
        ::close(connection->fd);
}

void ConnectionLoop::stop() {
    stopping_ = true;
    poller_.wake();
}

// A connection kept open with nothing more read is armed here at once, so that its client's next
// request is not held up until the loop has taken the connection back. Under the lock, so that the
// loop, seeing that request, finds the connection handed back.
void ConnectionLoop::finished(Connection& connection, bool keepOpen) {
    {
        std::lock_guard lock(finishedMutex_);
        const bool armed = keepOpen && connection.input.empty() && !connection.peerClosed && !stopping_;
        if (armed)
            poller_.rearm(connection.fd, &connection);
        finished_.push_back({&connection, keepOpen, armed});
    }
    poller_.wake();
}

void ConnectionLoop::run(int listener) {
    listener_ = listener;
    fcntl(listener_, F_SETFL, fcntl(listener_, F_GETFL) | O_NONBLOCK);
    std::vector<void*> ready;
    while (!stopping_) {
        if (!listening_ && connections_.size() < maximumConnections_ && Clock::now() >= listenAgainAt_)
            listen(true);
        poller_.wait(waitMs(Clock::now()), ready);
        for (void* tag : ready) {
            if (tag == &listener_) {
                accept();
                continue;
            }
            Connection& connection = *static_cast<Connection*>(tag);
            if (connection.phase == Connection::Phase::serving)
                takeFinished(); // armed by its worker, which has handed it back
            if (connection.phase == Connection::Phase::reading ||
                connection.phase == Connection::Phase::closing)
                receive(connection);
        }
        takeFinished();
        expire(Clock::now());
        closed_.clear();
    }
    std::vector<Connection*> open;
    for (const auto& [pointer, connection] : connections_)
        open.push_back(pointer);
    for (Connection* connection : open) {
        if (connection->phase == Connection::Phase::serving)
            ::shutdown(connection->fd, SHUT_RDWR); // its worker's reads and writes fail from now on
        else
            close(*connection);
    }
    closed_.clear();
    if (listening_)
        listen(false);
}

void ConnectionLoop::listen(bool on) {
    if (on)
        poller_.watch(listener_, &listener_, false);
    else
        poller_.forget(listener_);
    listening_ = on;
}

void ConnectionLoop::accept() {
    while (connections_.size() < maximumConnections_) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && (errno == EINTR || errno == ECONNABORTED))
            continue;
        if (fd < 0 && errno != EAGAIN && errno != EWOULDBLOCK) { // out of descriptors, most likely
            listen(false);
            listenAgainAt_ = Clock::now() + listenRetry;
        }
        if (fd < 0)
            return;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); // replies leave without Nagle's delay
        auto owned = std::make_unique<Connection>(fd, ++accepted_, bodyLimit_, requestsPerConnection_);
        Connection& connection = *owned;
        connections_.emplace(&connection, std::move(owned));
        poller_.watch(fd, &connection, true);
        setDeadline(connection, Clock::now() + milliseconds(limits_.keepAliveTimeoutMs.load()));
    }
    listen(false); // full: new clients wait in the listen queue until a connection ends
}

void ConnectionLoop::receive(Connection& connection) {
    std::array<char, readSize> buffer{};
    for (int round = 0; round < readsPerWake; ++round) {
        const ssize_t received = ::recv(connection.fd, buffer.data(), buffer.size(), 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (received < 0)
            return close(connection);
        if (received == 0) {
            connection.peerClosed = true;
            return connection.phase == Connection::Phase::closing ? close(connection) : frame(connection);
        }
        if (connection.phase == Connection::Phase::closing) {
            connection.discarded += std::size_t(received);
            if (connection.discarded > bodyLimit_)
                return close(connection);
            continue;
        }
        connection.input.append(buffer.data(), std::size_t(received));
        frame(connection);
        if (connection.phase == Connection::Phase::serving || connection.phase == Connection::Phase::closed)
            return;
    }
    poller_.rearm(connection.fd, &connection);
}

void ConnectionLoop::frame(Connection& connection) {
    RequestFramer& framer = connection.framer;
    const bool fresh = !framer.started();
    connection.input.erase(0, framer.read(connection.input));
    if (connection.peerClosed)
        framer.endOfInput();
    switch (framer.status()) {
    case RequestFramer::Status::complete:
        return dispatch(connection);
    case RequestFramer::Status::tooLarge:
        return refuse(connection, 413);
    case RequestFramer::Status::malformed:
        return refuse(connection, 400);
    case RequestFramer::Status::unsupportedEncoding:
        return refuse(connection, 415);
    case RequestFramer::Status::reading:
        break;
    }
    if (connection.peerClosed)
        return close(connection); // the client left within a request, or between two
    if (fresh && framer.started())
        setDeadline(connection, Clock::now() + milliseconds(limits_.requestTimeoutMs.load()));
    if (framer.awaitsContinue() && !connection.continueSent) {
        connection.continueSent = true;
        sendNow(connection.fd, continueLine);
    }
}

void ConnectionLoop::dispatch(Connection& connection) {
    deadlines_.erase({connection.deadline, &connection});
    connection.request = connection.framer.take();
    connection.phase = Connection::Phase::serving;
    handlers_.serve(connection);
}

void ConnectionLoop::refuse(Connection& connection, int status) {
    sendNow(connection.fd, handlers_.refusal(connection.framer, status));
    connection.framer.take();
    ::shutdown(connection.fd, SHUT_WR);
    std::string().swap(connection.input);
    if (connection.peerClosed)
        return close(connection);
    connection.phase = Connection::Phase::closing;
    setDeadline(connection, Clock::now() + lingerTime);
}

void ConnectionLoop::resume(Connection& connection, bool armed) {
    std::string().swap(connection.request);
    connection.continueSent = false;
    connection.phase = Connection::Phase::reading;
    setDeadline(connection, Clock::now() + milliseconds(limits_.keepAliveTimeoutMs.load()));
    frame(connection); // the bytes read already may hold the next request
    const bool waits =
        connection.phase == Connection::Phase::reading || connection.phase == Connection::Phase::closing;
    if (waits && !armed && !connection.peerClosed)
        poller_.rearm(connection.fd, &connection);
}

void ConnectionLoop::close(Connection& connection) {
    if (connection.phase == Connection::Phase::closed)
        return;
    deadlines_.erase({connection.deadline, &connection});
    ::close(connection.fd); // which also takes it out of the poller
    connection.phase = Connection::Phase::closed;
    const auto it = connections_.find(&connection);
    closed_.push_back(std::move(it->second));
    connections_.erase(it);
}

void ConnectionLoop::setDeadline(Connection& connection, TimePoint deadline) {
    deadlines_.erase({connection.deadline, &connection});
    connection.deadline = deadline;
    deadlines_.emplace(deadline, &connection);
}

void ConnectionLoop::takeFinished() {
    std::vector<Finished> finished;
    {
        std::lock_guard lock(finishedMutex_);
        finished.swap(finished_);
    }
    for (const Finished& done : finished) {
        if (done.keepOpen)
            resume(*done.connection, done.armed);
        else
            close(*done.connection);
    }
}

void ConnectionLoop::expire(TimePoint now) {
    while (!deadlines_.empty() && deadlines_.begin()->first <= now)
        close(*deadlines_.begin()->second);
}

int ConnectionLoop::waitMs(TimePoint now) const {
    std::optional<TimePoint> next;
    if (!deadlines_.empty())
        next = deadlines_.begin()->first;
    if (!listening_ && connections_.size() < maximumConnections_)
        next = next ? std::min(*next, listenAgainAt_) : listenAgainAt_;
    if (!next)
        return -1;
    return int(std::max<std::int64_t>(0, std::chrono::ceil<milliseconds>(*next - now).count()));
}

} // namespace devserver
