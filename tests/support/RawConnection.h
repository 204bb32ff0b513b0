#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quiventra::test {

// A plain TCP connection to the dev server on 127.0.0.1, non-blocking, for clients that send bytes
// as no HTTP library would: slowly, in part, too many. Many of them can be driven from one thread.
class RawConnection {
public:
    struct Reply {
        int status = 0;
        std::string head; // status line and headers
        std::string body;
    };

    // A receive buffer of `receiveBuffer` bytes, when given, keeps the kernel from taking more of a
    // reply the client does not read.
    explicit RawConnection(int port, int receiveBuffer = 0);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Sends what the socket takes without waiting; the count, or -1 once the server has closed or reset it.
    long sendSome(std::string_view bytes);
    // Sends all of it, waiting while the socket is full; false when the connection ended first.
    bool sendAll(std::string_view bytes, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Ends the sending side: the server reads the end of the input.
    void endSending();
    // Sends `unit` over and over, up to `total` bytes, until the server answers or ends the connection;
    // returns how many bytes went out.
    std::size_t sendUntilAnswered(std::string_view unit, std::size_t total);
    // Waits for the server's next whole reply (of a Content-Length body); nothing when none came in time.
    std::optional<Reply> reply(std::chrono::milliseconds timeout);
    // Waits for the server to end the connection, skipping whatever it sends first.
    bool endedWithin(std::chrono::milliseconds timeout);
    // Whether something arrived or the connection ended within `timeout`.
    bool readable(std::chrono::milliseconds timeout) const;

private:
    bool receive(std::chrono::steady_clock::time_point deadline); // false when nothing more comes

    int fd_;
    std::string received_;
    bool ended_ = false;
};

} // namespace quiventra::test
