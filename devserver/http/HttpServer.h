#pragma once

#include "devserver/http/ConnectionLimits.h"
#include "devserver/http/HttpReply.h"
#include "devserver/http/HttpRequest.h"
#include "devserver/http/WorkerPool.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace devserver {

class HttpSession;

// HTTP/1.1 on Boost.Beast: one thread accepts the connections and reads and writes every one of
// them, with no thread per connection, so no number of slow or idle clients holds up the others; a
// request is handed to a worker of a bounded pool only once it has arrived whole, and the worker
// writes its reply (see HttpSession).
class HttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>; // called on the workers, concurrently
    using Log = std::function<void(const std::string& line)>;     // LogLine::request's

    static constexpr std::size_t requestsPerConnection = 100;

    HttpServer(const ConnectionLimits& limits, std::size_t bodyLimit, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds to the host and port (0: any free port) with a queue of pending connections as long as the
    // system allows; returns the port, or -1.
    int bind(const std::string& host, int port);
    // Called once for every request answered, those refused while being read included, on the loop's
    // thread or a worker's, concurrently.
    void setLog(Log log);
    // Serves until stop(); then closes every connection, those being served included, and returns once
    // the workers have ended.
    void run();
    void stop(); // from any thread, before or during run()

private:
    friend class HttpSession;

    void accept();
    void open(boost::asio::ip::tcp::socket socket);
    void closed(HttpSession& session); // on the loop's thread

    const ConnectionLimits& limits_;
    const std::size_t bodyLimit_;
    const Handler handler_;
    Log log_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptRetry_; // after running out of file descriptors
    const std::size_t maximumConnections_;
    std::unordered_map<HttpSession*, std::weak_ptr<HttpSession>> sessions_;
    bool accepting_ = false;
    bool stopping_ = false;
    std::uint64_t accepted_ = 0;
    WorkerPool workers_; // declared last: joined before the connections go
};

} // namespace devserver
