#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace devserver {

// What a request's headers say of how its body is framed, read as the server's HTTP library reads
// them: a header line not ending in CRLF is skipped, and so is one with an empty value; names match
// in any case, and the first of a name counts.
class FramingHeaders {
public:
    // The header lines, after the request line and before the empty line; they must outlive this.
    explicit FramingHeaders(std::string_view lines);

    std::optional<std::uint64_t> contentLength() const; // as the library reads a number, 0 for none
    bool chunked() const;
    bool compressed() const;      // in any content coding but identity
    bool expectsContinue() const; // the client waits to be asked for its body

private:
    bool hasContentLength_ = false;
    std::string_view contentLength_;
    std::string_view transferEncoding_;
    std::string_view contentEncoding_;
    std::string_view expect_;
};

} // namespace devserver
