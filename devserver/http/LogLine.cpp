/*
 * Turns requests into log lines with the client's bytes escaped, and writes lines to stderr.
 * request() joins the escaped method, the path escaped segment by segment and the status;
 * escaped() holds the one rule for which bytes pass.
 */
#include "devserver/http/LogLine.h"

#include "devserver/http/HttpRequest.h"

#include <cerrno>
#include <mutex>

#include <unistd.h>

namespace devserver::LogLine {

namespace {

std::string escaped(std::string_view bytes, bool slashToo) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // A plain char may be signed: a byte such as 0xE9 would then be negative and index outside
        // hex.
        const auto byte = static_cast<unsigned char>(c);
        // '%' is escaped too, so a literal "%20" comes out as "%2520" and can't be taken for an
        // escaped blank.
        if (byte > ' ' && byte < 0x7F && byte != '%' && !(slashToo && byte == '/')) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

} // namespace

std::string word(std::string_view bytes) {
    return escaped(bytes, false);
}

std::string path(std::string_view target) {
    const std::vector<std::string> segments = decodedSegments(target);
    std::string out = escaped(segments.front(), true);
    for (std::size_t i = 1; i < segments.size(); ++i)
        out += '/' + escaped(segments[i], true);
    return out;
}

std::string request(std::string_view method, std::string_view target, int status) {
    return word(method) + ' ' + path(target) + ' ' + std::to_string(status);
}

void write(std::string line) {
    static std::mutex writing; // a line the system takes only in part is finished before the next
    line += '\n';
    const std::lock_guard lock(writing);
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // On any other error the rest of the line is dropped, and the caller isn't told.
        if (n <= 0)
            return;
        written += std::size_t(n);
    }
}

} // namespace devserver::LogLine
