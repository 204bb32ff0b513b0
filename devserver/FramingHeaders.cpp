/*
 * Picks the headers that decide a body's framing out of the raw header text, in a single pass made
 * by the constructor. It keeps only views into that text, and the accessors interpret them at each
 * call, so nothing is converted or rejected while parsing.
 */
#include "devserver/FramingHeaders.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace devserver {

namespace {

// The sizes are compared first, so a prefix does not match, and they bound the comparison because
// a view need not end in a null.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

FramingHeaders::FramingHeaders(std::string_view lines) {
    while (!lines.empty()) {
        // Without a newline, find() gives npos and the minimum is the last index, so the remainder
        // is taken as one line.
        const std::size_t end = std::min(lines.find('\n'), lines.size() - 1);
        std::string_view line = lines.substr(0, end + 1);
        lines.remove_prefix(end + 1);
        if (line.size() < 2 || line.substr(line.size() - 2) != "\r\n")
            continue;
        line.remove_suffix(2);
        while (!line.empty() && isBlank(line.back()))
            line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        // The name is not trimmed: "Expect : x" yields "Expect " and matches nothing.
        const std::string_view name = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && isBlank(value.front()))
            value.remove_prefix(1);
        if (value.empty())
            continue;
        if (sameText(name, "Content-Length") && !hasContentLength_) {
            contentLength_ = value;
            hasContentLength_ = true;
        } else if (sameText(name, "Transfer-Encoding") && transferEncoding_.empty()) {
            transferEncoding_ = value;
        } else if (sameText(name, "Content-Encoding") && contentEncoding_.empty()) {
            contentEncoding_ = value;
        } else if (sameText(name, "Expect") && expect_.empty()) {
            expect_ = value;
        }
    }
}

std::optional<std::uint64_t> FramingHeaders::contentLength() const {
    if (!hasContentLength_)
        return std::nullopt;
    // The copy supplies the terminating null that strtoull needs. Digits count up to the first
    // other character, so "12ab" gives 12.
    return std::strtoull(std::string(contentLength_).c_str(), nullptr, 10); // "-1" is the largest
}

bool FramingHeaders::chunked() const {
    return sameText(transferEncoding_, "chunked");
}

bool FramingHeaders::compressed() const {
    return !contentEncoding_.empty() && !sameText(contentEncoding_, "identity");
}

bool FramingHeaders::expectsContinue() const {
    return expect_ == "100-continue";
}

} // namespace devserver
