// Arbitrary bytes sent to the local server over a connection of its own: the first byte sets the
// size of the pieces the rest arrive in. Whatever the bytes, every answer is a whole reply, a refusal
// ends the connection, and the requests the server reads (which it echoes here) and its answers are
// the same however the bytes arrive.
#include "devserver/http/ConnectionLimits.h"
#include "devserver/http/HttpReply.h"
#include "devserver/http/HttpRequest.h"
#include "devserver/http/HttpServer.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace http = boost::beast::http;

constexpr std::size_t bodyLimit = 4096;

// A server on a free loopback port whose one route echoes the request it read.
struct Fixture {
    devserver::ConnectionLimits limits;
    devserver::HttpServer server{limits, bodyLimit, [](const devserver::HttpRequest& request) {
                                     devserver::HttpReply reply;
                                     reply.setContent(request.method() + " " + request.target() + "\n" +
                                                          request.message.body(),
                                                      "text/plain");
                                     return reply;
                                 }};
    int port = server.bind("127.0.0.1", 0);
    std::thread loop{[this] {
        server.run();
    }};

    static Fixture& shared() {
        static Fixture* fixture = new Fixture; // left running until the process ends
        return *fixture;
    }
};

struct Answer {
    int status;
    std::string body;
    bool closes;
    bool operator==(const Answer&) const = default;
};

constexpr int patienceSeconds = 30; // a server that never ends the connection fails the input

// The call, made again for as long as a signal interrupts it before it did anything. libFuzzer's
// -timeout alarm (SIGALRM, its handler installed without SA_RESTART) interrupts a blocking call, and
// one on a socket with a time-out is never restarted by the system anyway.
template <typename Call> auto uninterrupted(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// An interrupted connect() goes on by itself: its end is awaited and its outcome taken.
bool connected(int fd, const sockaddr_in& address) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno != EINTR)
        return false;
    pollfd writable{fd, POLLOUT, 0};
    if (uninterrupted([&] { return poll(&writable, 1, patienceSeconds * 1000); }) != 1)
        return false;
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// Sends all of the bytes; false once the server has refused the request and gone.
bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent =
            uninterrupted([&] { return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
        if (sent < 0)
            return false;
        bytes.remove_prefix(std::size_t(sent));
    }
    return true;
}

// Sends the bytes in pieces of `piece`, ends the sending side and reads every byte until the close.
std::string exchange(int port, std::string_view bytes, std::size_t piece) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const timeval patience{patienceSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    if (!connected(fd, address))
        std::abort();
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        if (!sendAll(fd, bytes.substr(at, piece)))
            break;
    shutdown(fd, SHUT_WR);
    std::string received;
    char buffer[65536];
    ssize_t count = 0;
    while ((count = uninterrupted([&] { return recv(fd, buffer, sizeof buffer, 0); })) > 0)
        received.append(buffer, std::size_t(count));
    if (count < 0 && errno != ECONNRESET)
        std::abort();
    close(fd);
    return received;
}

// The final replies in the bytes received, each of which must be whole; an interim 100 Continue is
// skipped, as it depends on whether the body had come with the head.
std::vector<Answer> answers(std::string_view received) {
    std::vector<Answer> found;
    while (!received.empty()) {
        http::response_parser<http::string_body> parser;
        parser.eager(true);
        boost::system::error_code ec;
        const std::size_t used = parser.put(boost::asio::buffer(received.data(), received.size()), ec);
        if (ec || !parser.is_done())
            std::abort();
        received.remove_prefix(used);
        const auto& reply = parser.get();
        if (reply.result_int() != 100)
            found.push_back({int(reply.result_int()), reply.body(), !reply.keep_alive()});
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const Fixture& fixture = Fixture::shared();
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<Answer> whole = answers(exchange(fixture.port, bytes, bytes.size() + 1));
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const Answer& answer = whole[i];
        const bool refusal =
            answer.status == 400 || answer.status == 413 || answer.status == 414 || answer.status == 415;
        if ((answer.status != 200 && !refusal) || (refusal && (!answer.closes || i + 1 != whole.size())))
            std::abort();
        if (answer.status == 200 && answer.body.size() > bodyLimit + 64 * 1024 + 16)
            std::abort();
    }
    if (answers(exchange(fixture.port, bytes, std::size_t(data[0]) + 1)) != whole)
        std::abort();
    return 0;
}
