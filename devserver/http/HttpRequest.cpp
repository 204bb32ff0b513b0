/*
 * Turns a raw request target into a decoded path, segments and query, and answers lookups on the
 * stored results. For segments and query, the target is cut at its separators before the pieces
 * are percent-decoded, so an encoded separator stays data. The constructor decodes everything
 * once, and later lookups only scan what it stored.
 */
#include "devserver/http/HttpRequest.h"

#include <strings.h>

#include <algorithm>

namespace devserver {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text, bool plusIsBlank) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A '%' without two hex digits after it is kept as it stands, so "%4" and "%zz" pass
        // unchanged, while "%41" becomes 4 * 16 + 1 = 65, 'A'.
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += plusIsBlank && c == '+' ? ' ' : c;
        }
    }
    return out;
}

} // namespace

std::string decodedPath(std::string_view target) {
    return percentDecoded(target.substr(0, target.find('?')), false);
}

std::vector<std::string> decodedSegments(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    std::vector<std::string> segments;
    // Runs once more when start equals the size, so "/a/" ends with an empty segment and an empty
    // path yields a single empty one.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        segments.push_back(percentDecoded(path.substr(start, end - start), false));
        start = end + 1;
    }
    return segments;
}

std::vector<std::pair<std::string, std::string>> decodedQuery(std::string_view target) {
    std::vector<std::pair<std::string, std::string>> query;
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos)
        return query;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const std::string_view pair = rest.substr(0, rest.find('&'));
        // Drops the pair and its '&'; the last pair has no '&', so the cut is capped at what is
        // left.
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        const std::string_view name = pair.substr(0, equals);
        // "flag" and "flag=" both give an empty value.
        const std::string_view value = equals == std::string_view::npos ? "" : pair.substr(equals + 1);
        query.emplace_back(percentDecoded(name, true), percentDecoded(value, true));
    }
    return query;
}

// Decoding reads the member, which is declared first and so already filled; the parameter of the
// same name has been moved from by then.
HttpRequest::HttpRequest(Message message, std::string remoteAddress, std::uint64_t connection)
    : message(std::move(message)), path(decodedPath(this->message.target())),
      segments(decodedSegments(this->message.target())), query(decodedQuery(this->message.target())),
      remoteAddress(std::move(remoteAddress)), connection(connection) {}

std::string HttpRequest::header(std::string_view name) const {
    const auto found = message.find(boost::beast::string_view(name.data(), name.size()));
    return found == message.end() ? std::string() : std::string(found->value());
}

std::optional<std::string> HttpRequest::queryValue(std::string_view name) const {
    for (const auto& [key, value] : query)
        if (key == name)
            return value;
    return std::nullopt;
}

} // namespace devserver
