#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

// The reply to one request, and how much of it reaches the client.
struct HttpReply {
    using Message = boost::beast::http::response<boost::beast::http::string_body>;

    enum class Delivery {
        whole,
        headersOnly, // the connection ends after the headers, before a byte of the body
        nothing,     // the connection ends without a byte of the reply
    };

    HttpReply() : message(boost::beast::http::status::ok, 11) {}

    void setStatus(int status) { message.result(unsigned(status)); }
    int status() const { return int(message.result_int()); }
    void setHeader(const std::string& name, const std::string& value) { message.set(name, value); }
    void setContent(std::string body, const std::string& contentType);

    Message message;
    Delivery delivery = Delivery::whole;
    // A Content-Length declared whatever the body holds; the connection closes after the body.
    std::optional<std::uint64_t> declaredLength;
};

} // namespace devserver
