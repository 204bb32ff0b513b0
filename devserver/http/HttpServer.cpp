/*
 * Accepts connections on one event loop and tracks the open sessions, while a worker pool runs the
 * handler. bind() must succeed before run(), which starts the accept cycle on the loop and blocks
 * until stop() ends it. Each accepted socket becomes a session, which reports back through
 * closed() so that its slot can be filled again. The session table and the accept flags have no
 * lock because they are touched only on the loop's thread.
 */
#include "devserver/http/HttpServer.h"

#include "devserver/http/HttpSession.h"

#include <boost/asio/post.hpp>

#include <sys/resource.h>

#include <vector>

namespace devserver {

namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

constexpr std::size_t minimumWorkers = 8;
constexpr std::size_t maximumWorkers = 256;
constexpr std::chrono::milliseconds acceptRetryTime{100};

// As many connections as the file descriptors allow, keeping some for the database and the logs.
std::size_t connectionsAllowed() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // A limit of 1024 allows 896 connections; a limit of 256 or less, or a failed query that
    // leaves 0, gives 128.
    return limit.rlim_cur > 256 ? std::size_t(limit.rlim_cur - 128) : 128;
}

} // namespace

HttpServer::HttpServer(const ConnectionLimits& limits, std::size_t bodyLimit, Handler handler)
    : limits_(limits), bodyLimit_(bodyLimit), handler_(std::move(handler)), io_(1), acceptor_(io_),
      acceptRetry_(io_), maximumConnections_(connectionsAllowed()),
      workers_(minimumWorkers, maximumWorkers, limits.idleWorkerMs) {}

HttpServer::~HttpServer() {
    workers_.shutdown();
}

int HttpServer::bind(const std::string& host, int port) {
    boost::system::error_code ec;
    // Takes numeric addresses only: a name such as "localhost" is not resolved and gives -1.
    const net::ip::address address = net::ip::make_address(host, ec);
    if (ec)
        return -1;
    const tcp::endpoint endpoint(address, net::ip::port_type(port));
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec)
        acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor_.bind(endpoint, ec);
    if (!ec)
        acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (!ec)
        acceptor_.non_blocking(true, ec);
    if (ec) {
        acceptor_.close(ec);
        return -1;
    }
    // Asks the socket for its port, since port 0 leaves the choice to the system.
    return acceptor_.local_endpoint().port();
}

void HttpServer::setLog(Log log) {
    log_ = std::move(log);
}

void HttpServer::run() {
    net::post(io_, [this] { accept(); });
    io_.run();
    workers_.shutdown();
}

void HttpServer::stop() {
    net::post(io_, [this] {
        stopping_ = true;
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        acceptRetry_.cancel();
        // Collected first because close() calls closed(), which erases from sessions_ and would
        // invalidate the loop's iterator. The shared pointers also keep the sessions alive
        // meanwhile.
        std::vector<std::shared_ptr<HttpSession>> open;
        for (const auto& [pointer, session] : sessions_)
            if (auto alive = session.lock())
                open.push_back(std::move(alive));
        for (const auto& session : open)
            session->close(); // a worker's reply to it then goes nowhere
        io_.stop();
    });
}

// Full, new clients wait in the listen queue until a connection ends.
void HttpServer::accept() {
    // Keeps at most one asynchronous accept pending, though both the accept cycle and each ending
    // session call this.
    if (stopping_ || accepting_ || sessions_.size() >= maximumConnections_)
        return;
    accepting_ = true;
    acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        accepting_ = false;
        if (ec == net::error::operation_aborted || stopping_)
            return;
        if (ec) { // out of descriptors, most likely
            // The pause keeps a lasting error from spinning the loop.
            acceptRetry_.expires_after(acceptRetryTime);
            acceptRetry_.async_wait([this](boost::system::error_code waited) {
                if (!waited)
                    accept();
            });
            return;
        }
        open(std::move(socket));
        // The rest of the queue at once, without a turn of the loop for each (the acceptor does not block).
        while (sessions_.size() < maximumConnections_) {
            tcp::socket next(io_);
            acceptor_.accept(next, ec);
            // An empty queue ends the loop with a would-block error, and the call below goes back
            // to waiting.
            if (ec)
                break;
            open(std::move(next));
        }
        accept();
    });
}

void HttpServer::open(tcp::socket socket) {
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored); // replies leave without Nagle's delay
    auto session = std::make_shared<HttpSession>(*this, std::move(socket), ++accepted_);
    // Only a weak reference is kept: the session's own pending operations hold it alive.
    sessions_.emplace(session.get(), session);
    session->start();
}

void HttpServer::closed(HttpSession& session) {
    sessions_.erase(&session);
    // Resumes accepting if the server was full; otherwise an accept is normally pending and this
    // does nothing.
    accept();
}

} // namespace devserver
