#pragma once

#include "devserver/ConnectionLimits.h"
#include "devserver/ConnectionLoop.h"
#include "devserver/WorkerPool.h"

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <string>

namespace devserver {

// cpp-httplib's request handling behind a connection loop of our own: the loop reads each request
// whole, its body bounded however it is framed, before a worker runs it through the library, so a
// slow client holds no worker (see ConnectionLoop). Replies leave without Nagle's delay, and a
// request's handler can end its connection without sending a byte of the reply.
class HttpServer : public httplib::Server {
public:
    using Log = std::function<void(const std::string& method, const std::string& path, int status)>;

    HttpServer(const ConnectionLimits& limits, std::size_t bodyLimit);
    ~HttpServer() override;

    // Binds to the host and port (0: any free port) with a queue of pending connections as long as the
    // system allows; returns the port, or -1.
    int bind(const std::string& host, int port);
    // Called once for every request answered, those refused while being read included.
    void setLog(Log log);
    // Serves until stop(); returns once the requests being served have ended, which a stop cuts short.
    void run();
    void stop(); // from any thread

    // The number of the connection whose request this thread is handling (the first one accepted is
    // 1), or 0 outside a request.
    static std::uint64_t currentConnection();
    // Ends that connection at once: its client receives nothing more, not even a status line.
    static void hangUpCurrentConnection();

private:
    void serve(Connection& connection);
    std::string refusal(const RequestFramer& framer, int status) const;

    Log log_;
    ConnectionLoop loop_;
    WorkerPool workers_; // declared last: joined before the loop goes
};

} // namespace devserver
