#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

// A request read whole off a connection, with what the routes need of it beside the message.
struct HttpRequest {
    using Message = boost::beast::http::request<boost::beast::http::string_body>;

    HttpRequest(Message message, std::string remoteAddress, std::uint64_t connection);

    std::string method() const { return std::string(message.method_string()); }
    std::string target() const { return std::string(message.target()); }
    // The first header of that name, in any letter case; empty when none.
    std::string header(std::string_view name) const;
    // The first query parameter of that name.
    std::optional<std::string> queryValue(std::string_view name) const;

    Message message;
    std::string path;                                       // percent-decoded, without the query
    std::vector<std::string> segments;                      // of the path (decodedSegments)
    std::vector<std::pair<std::string, std::string>> query; // decoded, in the order sent
    std::string remoteAddress;
    std::uint64_t connection; // the first connection the server accepted is 1
};

// A request target's path percent-decoded, and its query ("a=1&b=%20") as names and values with
// '+' read as a blank.
std::string decodedPath(std::string_view target);
// The path's '/'-separated segments, split before each is percent-decoded: an encoded slash ("%2F")
// is data inside its segment, never a separator. "/a/b" has the segments "", "a" and "b".
std::vector<std::string> decodedSegments(std::string_view target);
std::vector<std::pair<std::string, std::string>> decodedQuery(std::string_view target);

} // namespace devserver
