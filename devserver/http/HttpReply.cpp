#include "devserver/http/HttpReply.h"

namespace devserver {

void HttpReply::setContent(std::string body, const std::string& contentType) {
    message.body() = std::move(body); // not copied: a sync page may be tens of megabytes
    message.set(boost::beast::http::field::content_type, contentType);
}

} // namespace devserver
