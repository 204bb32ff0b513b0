/*
 * Joins a connection loop, which reads requests, to a pool of workers, which run the HTTP library
 * on each request from memory. bind() has to succeed before run(), which blocks until stop() and
 * then winds the workers down. For each request serve() queues a task that writes the reply
 * straight to the socket and gives the connection back through finished(); between the two, the
 * connection belongs to the worker. A request the loop refuses never reaches a worker, and
 * refusal() builds its reply as text.
 */
#include "devserver/HttpServer.h"

#include "devserver/HttpError.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace devserver {

namespace {

using std::chrono::milliseconds;

constexpr std::size_t minimumWorkers = 8;
constexpr std::size_t maximumWorkers = 256;
constexpr std::size_t requestsPerConnection = 100;
constexpr milliseconds writeTimeout{5000}; // without a byte of progress, a reply is given up
const std::string continueLine = "HTTP/1.1 100 Continue\r\n\r\n";

// Set only while this thread's worker processes a request, so code called from a handler finds its
// own connection without a lock.
thread_local const Connection* current = nullptr;

// For any other address family the text stays empty and the port keeps the caller's value.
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

// A request the loop has read whole, for the library to read from memory; the reply goes to the
// connection's socket.
class RequestStream final : public httplib::Stream {
public:
    explicit RequestStream(const Connection& connection) : connection_(connection) {}

    // What the library left unread: a request whose first line it refused ends there.
    std::string unread() const { return connection_.request.substr(offset_); }

    bool is_readable() const override { return offset_ < connection_.request.size(); }
    // poll() also returns above 0 for an error or a hang-up; the send that follows then reports
    // the failure.
    bool is_writable() const override {
        pollfd entry{connection_.fd, POLLOUT, 0};
        return ::poll(&entry, 1, int(writeTimeout.count())) > 0;
    }

    // Returns 0 once the request is used up. The minimum keeps offset_ from passing the end, which
    // the subtraction here and the substr() in unread() both rely on.
    ssize_t read(char* data, size_t size) override {
        const std::size_t count = std::min(size, connection_.request.size() - offset_);
        std::memcpy(data, connection_.request.data() + offset_, count);
        offset_ += count;
        return ssize_t(count);
    }

    ssize_t write(const char* data, size_t size) override {
        // The loop has asked for the body already; the library would ask again.
        if (connection_.continueSent && !continueSkipped_ && std::string_view(data, size) == continueLine) {
            // Skipped once at most, and reported as fully written so that the library carries on.
            continueSkipped_ = true;
            return ssize_t(size);
        }
        // The socket is non-blocking, so a full buffer shows as EAGAIN and the loop waits for room
        // before it tries again; an interrupted call is retried at once. A partial send is
        // returned as it is: with 3000 of 8000 bytes sent, the caller has 5000 left to write.
        for (;;) {
            const ssize_t sent = ::send(connection_.fd, data, size, MSG_NOSIGNAL);
            if (sent >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                return sent;
            if (errno != EINTR && !is_writable())
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(connection_.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            describe(address, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(connection_.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            describe(address, ip, port);
    }
    socket_t socket() const override { return connection_.fd; }

private:
    // Held by reference, which works because the loop keeps a connection being served alive until
    // finished() is called.
    const Connection& connection_;
    std::size_t offset_ = 0;
    bool continueSkipped_ = false;
};

const char* reason(int status) {
    switch (status) {
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    default:
        return "Bad Request";
    }
}

} // namespace

HttpServer::HttpServer(const ConnectionLimits& limits, std::size_t bodyLimit)
    : loop_(limits, bodyLimit, requestsPerConnection,
            {[this](Connection& connection) { serve(connection); },
             [this](const RequestFramer& framer, int status) {
                 return refusal(framer, status);
             }}),
      workers_(minimumWorkers, maximumWorkers, limits.idleWorkerMs) {
    set_payload_max_length(bodyLimit);
    set_keep_alive_max_count(requestsPerConnection); // which the library names in its Keep-Alive header
}

// The workers stop first, since their tasks use this object and its loop. The exchange leaves
// INVALID_SOCKET behind, so the listener is not closed a second time through svr_sock_.
HttpServer::~HttpServer() {
    workers_.shutdown();
    const socket_t listener = svr_sock_.exchange(INVALID_SOCKET);
    if (listener != INVALID_SOCKET)
        ::close(listener);
}

// Returns the port in use, which for port 0 is the one the system chose, or -1 on failure.
int HttpServer::bind(const std::string& host, int port) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // The library listens with a queue of 5: a burst of new connections would wait for SYN retries.
    if (bound > 0 && ::listen(svr_sock_, SOMAXCONN) != 0)
        return -1;
    return bound;
}

void HttpServer::setLog(Log log) {
    // Copied before the move below empties `log`. The library's logger covers the replies it
    // makes, and log_ covers refusals, which bypass it.
    log_ = log;
    set_logger([log = std::move(log)](const httplib::Request& request, const httplib::Response& response) {
        log(request.method, request.path, response.status);
    });
}

void HttpServer::run() {
    loop_.run(svr_sock_);
    // The loop has by now shut the sockets still being served, so workers blocked on them fail
    // quickly instead of delaying this call.
    workers_.shutdown();
}

void HttpServer::stop() {
    loop_.stop();
}

// 0 means the calling thread is serving nothing; real connections are numbered from 1.
std::uint64_t HttpServer::currentConnection() {
    return current ? current->number : 0;
}

void HttpServer::hangUpCurrentConnection() {
    if (current)
        ::shutdown(current->fd, SHUT_RDWR);
}

void HttpServer::serve(Connection& connection) {
    workers_.enqueue([this, &connection] {
        current = &connection;
        RequestStream stream(connection);
        bool closed = false;
        // The second argument tells the library that this is the connection's last request.
        // Starting from 100, the hundredth request finds requestsLeft at 1, and the decrement
        // below then makes keepOpen false.
        const bool answered = process_request(stream, connection.requestsLeft == 1, closed, nullptr);
        // These bytes arrived before those already in input, so they go in front to be framed
        // first.
        connection.input.insert(0, stream.unread());
        --connection.requestsLeft;
        current = nullptr;
        // This must be the last step: from here the loop may reuse or free the connection.
        loop_.finished(connection, answered && !closed && connection.requestsLeft > 0);
    });
}

// Runs on the loop's thread, before the framer's request is taken, as the method and target are
// read from it. The log gets the decoded path without its query: "/a%20b?x=1" becomes "/a b".
std::string HttpServer::refusal(const RequestFramer& framer, int status) const {
    if (log_) {
        const std::string target(framer.target());
        log_(std::string(framer.method()),
             httplib::detail::decode_url(target.substr(0, target.find('?')), false), status);
    }
    const std::string body = refusalBody(status).dump();
    return "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
           "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nContent-Type: application/json\r\n\r\n" + body;
}

} // namespace devserver
