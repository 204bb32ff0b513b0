#pragma once

#include "devserver/Connection.h"
#include "devserver/ConnectionLimits.h"
#include "devserver/Poller.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

// Accepts connections and reads their requests on one thread, with no thread per connection, so
// that no number of slow or idle clients can hold up the workers: a request goes to a worker only
// once it has arrived whole. A request must arrive within the request deadline from its first byte,
// and an idle kept-alive connection is closed after the keep-alive time.
class ConnectionLoop {
public:
    struct Handlers {
        // Serves the connection's request on a worker, which then calls finished().
        std::function<void(Connection&)> serve;
        // The reply to a request refused while it was being read: `status` 400, 413 or 415.
        std::function<std::string(const RequestFramer&, int status)> refusal;
    };

    // A connection is closed after `requestsPerConnection` requests.
    ConnectionLoop(const ConnectionLimits& limits, std::size_t bodyLimit, std::size_t requestsPerConnection,
                   Handlers handlers);
    ~ConnectionLoop(); // closes every connection still open
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    // Serves the connections of a listening socket until stop(); then closes the connections that
    // wait for a request and shuts those being served, so that their workers end at once.
    void run(int listener);
    void stop(); // from any thread, before or during run()
    // From the worker: the reply has gone; the loop reads the next request, or closes the connection.
    void finished(Connection& connection, bool keepOpen);

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Finished {
        Connection* connection;
        bool keepOpen;
        bool armed; // its worker has rearmed it already
    };

    void listen(bool on);
    void accept();
    void receive(Connection& connection);
    void frame(Connection& connection); // what the bytes read so far make: a request, a refusal or a wait
    void dispatch(Connection& connection);
    void refuse(Connection& connection, int status);
    void resume(Connection& connection, bool armed);
    void close(Connection& connection);
    void setDeadline(Connection& connection, TimePoint deadline);
    void takeFinished();
    void expire(TimePoint now);
    int waitMs(TimePoint now) const;

    const ConnectionLimits& limits_;
    const std::size_t bodyLimit_;
    const std::size_t requestsPerConnection_;
    const Handlers handlers_;
    const std::size_t maximumConnections_;
    Poller poller_; // a connection is watched for one event at a time, and rearmed for the next
    int listener_ = -1;
    bool listening_ = false;
    TimePoint listenAgainAt_; // after running out of file descriptors
    std::uint64_t accepted_ = 0;
    std::map<Connection*, std::unique_ptr<Connection>> connections_;
    std::vector<std::unique_ptr<Connection>> closed_; // freed once the events at hand are handled
    std::set<std::pair<TimePoint, Connection*>> deadlines_;
    std::atomic<bool> stopping_{false};
    std::mutex finishedMutex_;
    std::vector<Finished> finished_;
};

} // namespace devserver
