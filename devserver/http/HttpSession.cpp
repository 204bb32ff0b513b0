#include "devserver/http/HttpSession.h"

#include "devserver/http/HttpError.h"
#include "devserver/http/HttpRequest.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/LogLine.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <poll.h>

namespace devserver {

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using std::chrono::milliseconds;

constexpr std::size_t headLimit = 64 * 1024;
// Beyond this, a request target is answered 414 before any route sees it.
constexpr std::size_t targetLimit = 8 * 1024;
constexpr std::string_view headEnd = "\r\n\r\n";
constexpr std::size_t readSize = 16384;
constexpr milliseconds writeTimeout{5000}; // without a byte of progress, a reply is given up
// After a refusal, how long the connection drains what the client still sends, so that the reply
// reaches it before the connection is reset.
constexpr milliseconds lingerTime{1000};
const std::string continueLine = "HTTP/1.1 100 Continue\r\n\r\n";
const std::string keepAliveValue = "timeout=5, max=" + std::to_string(HttpServer::requestsPerConnection);

// The methods whose requests carry a body to the close when they declare neither a length nor chunks.
bool bodyRunsToClose(beast::string_view method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "PRI";
}

// Errors that say the client went, stalled or was cut off, rather than that it sent something unreadable.
bool endsQuietly(boost::system::error_code ec) {
    return ec.category() != http::make_error_code(http::error::end_of_stream).category() ||
           ec == http::error::end_of_stream || ec == http::error::partial_message;
}

} // namespace

HttpSession::HttpSession(HttpServer& server, net::ip::tcp::socket socket, std::uint64_t number)
    : server_(server), stream_(std::move(socket)), number_(number),
      requestsLeft_(HttpServer::requestsPerConnection) {
    boost::system::error_code ec;
    const auto peer = stream_.socket().remote_endpoint(ec);
    if (!ec)
        remoteAddress_ = peer.address().to_string();
    stream_.socket().non_blocking(true, ec); // for the workers' writes; the loop's are asynchronous
}

void HttpSession::start() {
    awaitRequest();
}

void HttpSession::close() {
    if (closed_)
        return;
    closed_ = true;
    boost::system::error_code ignored;
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    // A worker serving the connection may be writing to it: the shutdown alone fails its writes, and
    // the socket closes with the connection.
    if (!serving_)
        stream_.close();
    server_.closed(*this);
}

void HttpSession::expiresAfterMs(std::int64_t ms) {
    stream_.expires_after(milliseconds(ms));
}

// Idle until the request's first byte, which starts its deadline; bytes read already (a pipelined
// request) start it at once.
void HttpSession::awaitRequest() {
    parser_.emplace();
    parser_->header_limit(headLimit);
    parser_->body_limit(server_.bodyLimit_);
    readsToClose_ = false;
    method_.clear();
    target_.clear();
    if (buffer_.size() > 0)
        return readHeader();
    expiresAfterMs(server_.limits_.keepAliveTimeoutMs.load());
    stream_.async_read_some(buffer_.prepare(readSize),
                            [self = shared_from_this()](boost::system::error_code ec, std::size_t read) {
                                if (ec)
                                    return self->close();
                                self->buffer_.commit(read);
                                self->readHeader();
                            });
}

void HttpSession::readHeader() {
    expiresAfterMs(server_.limits_.requestTimeoutMs.load());
    headScanned_ = 0;
    readRestOfHeader();
}

// The parser takes a head only once it has all of it, and nothing past its end, so that it judges the
// same bytes alike however they arrive: given a head in part, it refuses some faults at once and,
// having waited once, reads nothing more until the head's end; given more than the head, it reads on
// into what follows to decide some others. A head past the limit is refused as soon as it is, one the
// client's close cuts short is judged on what came of it.
void HttpSession::readRestOfHeader() {
    const std::string_view held(static_cast<const char*>(buffer_.data().data()), buffer_.size());
    // An end may begin in the last bytes searched before.
    const std::size_t from = headScanned_ < headEnd.size() ? 0 : headScanned_ - (headEnd.size() - 1);
    const std::size_t end = held.find(headEnd, from);
    headScanned_ = held.size();
    if (end != std::string_view::npos && end + headEnd.size() <= headLimit)
        return parseHeader(end + headEnd.size(), true);
    if (held.size() >= headLimit)
        return failed(http::error::header_limit);
    stream_.async_read_some(buffer_.prepare(readSize),
                            [self = shared_from_this()](boost::system::error_code ec, std::size_t read) {
                                if (ec == net::error::eof)
                                    return self->parseHeader(self->buffer_.size(), false);
                                if (ec)
                                    return self->close();
                                self->buffer_.commit(read);
                                self->readRestOfHeader();
                            });
}

// Parses the first `length` bytes held: a whole head, or what came of one before the close.
void HttpSession::parseHeader(std::size_t length, bool whole) {
    boost::system::error_code ec;
    buffer_.consume(parser_->put(net::buffer(buffer_.data().data(), length), ec));
    // A whole head that the parser cannot end is unreadable; a head cut short gets no answer.
    if (ec == http::error::need_more)
        return whole ? refuse(400) : close();
    if (ec)
        return failed(ec);
    checkHeader();
}

// Refuses a target past its limit, and a body the server could not bound or read: a transfer coding
// other than chunked alone, and a compressed body, which would grow past any limit once inflated.
void HttpSession::checkHeader() {
    const HttpRequest::Message& message = parser_->get();
    method_ = std::string(message.method_string());
    target_ = std::string(message.target());
    if (message.target().size() > targetLimit)
        return refuse(414);
    const auto coding = message.find(http::field::transfer_encoding);
    if (coding != message.end() && !beast::iequals(coding->value(), "chunked"))
        return refuse(400);
    const bool declared = message.find(http::field::content_length) != message.end() || parser_->chunked();
    readsToClose_ = !declared && bodyRunsToClose(message.method_string());
    const auto encoding = message.find(http::field::content_encoding);
    if ((declared || readsToClose_) && encoding != message.end() &&
        !beast::iequals(encoding->value(), "identity"))
        return refuse(415);
    const bool bodyToCome = (readsToClose_ || !parser_->is_done()) && buffer_.size() == 0;
    if (bodyToCome && beast::iequals(message[http::field::expect], "100-continue")) {
        net::async_write(stream_, net::buffer(continueLine),
                         [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                             if (ec)
                                 return self->close();
                             self->readBody();
                         });
        return;
    }
    readBody();
}

void HttpSession::readBody() {
    if (readsToClose_) {
        bodyToClose_.clear();
        return readToClose();
    }
    if (parser_->is_done())
        return dispatch();
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                         if (ec)
                             return self->failed(ec);
                         self->dispatch();
                     });
}

void HttpSession::readToClose() {
    const auto held = buffer_.data();
    bodyToClose_.append(static_cast<const char*>(held.data()), held.size());
    buffer_.consume(held.size());
    if (bodyToClose_.size() > server_.bodyLimit_)
        return refuse(413);
    stream_.async_read_some(buffer_.prepare(readSize),
                            [self = shared_from_this()](boost::system::error_code ec, std::size_t read) {
                                if (ec == net::error::eof)
                                    return self->dispatch();
                                if (ec)
                                    return self->close();
                                self->buffer_.commit(read);
                                self->readToClose();
                            });
}

void HttpSession::dispatch() {
    stream_.expires_never();
    HttpRequest::Message message = parser_->release();
    if (readsToClose_)
        message.body() = std::move(bodyToClose_);
    const bool keepAliveAsked = message.keep_alive() && !readsToClose_;
    const bool headOnly = message.method() == http::verb::head;
    auto request = std::make_shared<HttpRequest>(std::move(message), remoteAddress_, number_);
    serving_ = true;
    server_.workers_.enqueue([self = shared_from_this(), request, keepAliveAsked, headOnly] {
        self->reply(self->server_.handler_(*request), keepAliveAsked, headOnly);
    });
}

// On the worker, which owns the connection until it hands it back to the loop: the reply goes out
// from here, so it does not wait for the loop's turn.
void HttpSession::reply(HttpReply reply, bool keepAliveAsked, bool headOnly) {
    const int status = reply.status();
    if (reply.delivery == HttpReply::Delivery::nothing) {
        log(status);
        return handBack(false, false);
    }
    const bool keepOpen = reply.delivery == HttpReply::Delivery::whole && !reply.declaredLength &&
                          keepAliveAsked && --requestsLeft_ > 0;
    HttpReply::Message& message = reply_.emplace(std::move(reply.message));
    if (keepOpen)
        message.set(http::field::keep_alive, keepAliveValue);
    else
        message.set(http::field::connection, "close");
    if (reply.delivery == HttpReply::Delivery::headersOnly)
        message.body().clear();
    message.content_length(reply.declaredLength.value_or(message.body().size()));
    serializer_.emplace(message);
    const bool headersOnly = headOnly || reply.delivery == HttpReply::Delivery::headersOnly;
    if (headersOnly)
        serializer_->split(true);
    const bool sent = writeAll(headersOnly);
    log(status);
    handBack(sent, keepOpen);
}

// Writes the reply, or its head, waiting while the socket is full; false when the client took
// none of it for the write timeout, or the connection failed (a stop shuts it down).
bool HttpSession::writeAll(bool headersOnly) {
    auto& serializer = *serializer_;
    boost::system::error_code ec;
    while (!(headersOnly ? serializer.is_header_done() : serializer.is_done())) {
        std::size_t written = 0;
        serializer.next(ec, [&](boost::system::error_code& error, const auto& buffers) {
            written = stream_.socket().write_some(buffers, error);
        });
        serializer.consume(written);
        pollfd writable{stream_.socket().native_handle(), POLLOUT, 0};
        if (ec == net::error::would_block && ::poll(&writable, 1, int(writeTimeout.count())) > 0)
            ec = {};
        if (ec)
            return false;
    }
    return true;
}

// Back on the loop: the next request, or the close.
void HttpSession::handBack(bool sent, bool keepOpen) {
    net::post(stream_.get_executor(), [self = shared_from_this(), sent, keepOpen] {
        self->serving_ = false;
        if (self->closed_)
            return;
        self->serializer_.reset();
        self->reply_.reset();
        if (!sent || !keepOpen)
            return self->close();
        self->awaitRequest();
    });
}

void HttpSession::failed(boost::system::error_code ec) {
    if (endsQuietly(ec))
        return close(); // the connection is closed without a reply
    if (parser_->is_header_done()) {
        method_ = std::string(parser_->get().method_string());
        target_ = std::string(parser_->get().target());
    }
    refuse(ec == http::error::body_limit ? 413 : 400);
}

void HttpSession::refuse(int status) {
    log(status);
    HttpReply::Message& message = reply_.emplace(http::status(status), 11);
    message.set(http::field::connection, "close");
    message.set(http::field::content_type, "application/json");
    message.body() = refusalBody(status).dump();
    message.prepare_payload();
    buffer_.clear();
    std::string().swap(bodyToClose_);
    stream_.expires_after(writeTimeout);
    http::async_write(stream_, message,
                      [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                          self->reply_.reset();
                          if (ec)
                              return self->close();
                          boost::system::error_code ignored;
                          self->stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
                          self->discarded_ = 0;
                          self->stream_.expires_after(lingerTime);
                          self->drain();
                      });
}

void HttpSession::drain() {
    stream_.async_read_some(net::buffer(discard_),
                            [self = shared_from_this()](boost::system::error_code ec, std::size_t read) {
                                self->discarded_ += read;
                                if (ec || self->discarded_ > self->server_.bodyLimit_)
                                    return self->close();
                                self->drain();
                            });
}

void HttpSession::log(int status) const {
    if (server_.log_)
        server_.log_(LogLine::request(method_, target_, status));
}

} // namespace devserver
