#include "tests/support/HttpConnection.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <stdexcept>

namespace quiventra::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// tcp is built on io, so io has to be declared first and is destroyed last. The buffer can hold
// bytes read beyond one reply, which is why it lives as long as the connection.
struct HttpConnection::Stream {
    net::io_context io;
    beast::tcp_stream tcp{io};
    beast::flat_buffer buffer;
    bool open = false;
};

HttpConnection::HttpConnection(int port) : port_(port), stream_(std::make_unique<Stream>()) {}

HttpConnection::~HttpConnection() = default;

HttpConnection::Reply HttpConnection::request(const std::string& method, const std::string& target,
                                              const std::string& body, const Headers& headers) {
    Stream& s = *stream_;
    // Closes the connection and returns the exception instead of throwing it, so the retry below
    // can use the clean-up alone.
    const auto failed = [&](const beast::error_code& ec) {
        s.tcp.close();
        s.open = false;
        s.buffer.clear();
        return std::runtime_error(method + " " + target + " failed: " + ec.message());
    };
    http::request<http::string_body> message(http::string_to_verb(method), target, 11);
    message.set(http::field::host, "127.0.0.1");
    for (const auto& [name, value] : headers)
        message.set(name, value);
    if (!body.empty() || method == "POST" || method == "PUT")
        message.set(http::field::content_type, "application/json");
    message.body() = body;
    // Derives Content-Length from the body, so it has to follow the assignment above.
    message.prepare_payload();

    beast::error_code ec;
    for (int attempt = 0; attempt < 2;
         ++attempt) { // once more on a fresh connection when the kept one had closed
        const bool reused = s.open;
        if (!s.open) {
            s.tcp.expires_after(std::chrono::seconds(30));
            s.tcp.connect(
                net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), net::ip::port_type(port_)), ec);
            if (ec)
                throw failed(ec);
            s.tcp.socket().set_option(net::ip::tcp::no_delay(true));
            s.open = true;
        }
        s.tcp.expires_after(std::chrono::seconds(30));
        http::write(s.tcp, message, ec);
        http::response<http::string_body> reply;
        if (!ec)
            http::read(s.tcp, s.buffer, reply, ec);
        // A server may close an idle connection, which shows only at the next use. An error on a
        // new connection is real and is thrown. failed() clears open, so the second attempt has
        // reused false and cannot be repeated.
        if (ec && reused &&
            (ec == http::error::end_of_stream || ec == net::error::connection_reset ||
             ec == net::error::broken_pipe)) {
            failed(ec);
            continue;
        }
        if (ec)
            throw failed(ec);
        if (!reply.keep_alive()) {
            s.tcp.close();
            s.open = false;
            s.buffer.clear();
        }
        Reply out{int(reply.result_int()), std::move(reply.body()), {}};
        for (const auto& field : reply)
            out.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        return out;
    }
    throw failed(ec);
}

} // namespace quiventra::test
