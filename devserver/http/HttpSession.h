#pragma once

#include "devserver/http/HttpReply.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace devserver {

class HttpServer;

// One client connection, on the server's loop thread. It reads each request whole under the head
// and body limits within the request deadline from its first byte, refuses an unreadable, oversized
// or compressed one at once, hands a whole one to a worker and writes the worker's reply; a kept-alive
// connection waits idle for its next request up to the keep-alive time. While a worker serves a
// request the connection is the worker's, which writes the reply.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(HttpServer& server, boost::asio::ip::tcp::socket socket, std::uint64_t number);

    void start();
    void close(); // at once; the client receives nothing more

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    void awaitRequest();
    void readHeader();
    void readRestOfHeader();
    void parseHeader(std::size_t length, bool whole);
    void checkHeader();
    void readBody();
    void readToClose();
    void dispatch();
    void reply(HttpReply reply, bool keepAliveAsked, bool headOnly);
    bool writeAll(bool headersOnly);
    void handBack(bool sent, bool keepOpen);
    void refuse(int status);
    void drain();
    void failed(boost::system::error_code ec);
    void log(int status) const;
    void expiresAfterMs(std::int64_t ms);

    HttpServer& server_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::size_t headScanned_ = 0; // of the bytes held, those searched for the head's end
    std::optional<Parser> parser_;
    bool readsToClose_ = false; // a body without a length, running to the close
    std::string bodyToClose_;
    std::string method_; // of the request at hand, for the log
    std::string target_;
    std::optional<HttpReply::Message> reply_;
    std::optional<boost::beast::http::response_serializer<boost::beast::http::string_body>> serializer_;
    std::array<char, 16384> discard_{};
    std::size_t discarded_ = 0;
    std::string remoteAddress_;
    const std::uint64_t number_;
    std::size_t requestsLeft_;
    bool serving_ = false; // a worker has the connection
    bool closed_ = false;
};

} // namespace devserver
