/*
 * Turns the bytes of a connection into one whole request with a state machine. read() hands them
 * to the reader for the current part: the head is gathered up to its empty line, frameBody() picks
 * the next part from the headers, and body bytes or chunk lines follow until complete() or
 * refuse() sets the final status. Each reader returns how many bytes it used, so those past the
 * end of the request stay with the caller.
 */
#include "devserver/RequestFramer.h"

#include "devserver/FramingHeaders.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace devserver {

namespace {

constexpr std::size_t lineLimit = 8192; // of a chunk's size line and of a trailer line
constexpr std::size_t sizeDigits = 16;  // the single chunk's size, zero-padded, written once known

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isEmptyLine(std::string_view line) {
    return line == "\r\n" || line == "\n";
}

} // namespace

std::size_t RequestFramer::read(std::string_view bytes) {
    std::size_t used = 0;
    while (used < bytes.size() && status_ == Status::reading) {
        const std::string_view rest = bytes.substr(used);
        switch (part_) {
        case Part::head:
            used += readHead(rest);
            break;
        case Part::length:
        case Part::chunkData:
        case Part::toClose:
            used += readBody(rest);
            break;
        case Part::chunkSize:
        case Part::chunkEnd:
        case Part::trailer:
            used += readLine(rest);
            // A line split across reads waits in `line_` for its newline; one that grew too long
            // has already been refused.
            if (status_ == Status::reading && lineDone_)
                takeLine();
            break;
        case Part::done:
            return used;
        }
    }
    return used;
}

void RequestFramer::endOfInput() {
    // In any other part the request is cut short, and its status stays `reading`.
    if (status_ == Status::reading && part_ == Part::toClose)
        complete();
}

std::string_view RequestFramer::method() const {
    const std::string_view line = std::string_view(request_).substr(0, requestLineEnd_);
    return line.substr(0, std::min(line.find(' '), line.size()));
}

std::string_view RequestFramer::target() const {
    const std::string_view line = std::string_view(request_).substr(0, requestLineEnd_);
    const std::size_t start = line.find(' ');
    if (start == std::string_view::npos)
        return {};
    const std::string_view rest = line.substr(start + 1);
    return rest.substr(0, std::min(rest.find(' '), rest.size()));
}

std::string RequestFramer::take() {
    // The assignment that follows resets every field except the body limit, which it carries over.
    std::string request = std::move(request_);
    *this = RequestFramer(bodyLimit_);
    return request;
}

std::size_t RequestFramer::readHead(std::string_view bytes) {
    const std::size_t before = request_.size();
    // Takes at most one byte past the limit, enough to notice an overlong head: with 65530 bytes
    // held, up to 7 more are appended.
    request_.append(bytes.substr(0, headLimit + 1 - std::min(before, headLimit)));
    if (requestLineEnd_ == 0) {
        const std::size_t newline = request_.find('\n', before);
        if (newline == std::string::npos) {
            if (request_.size() > headLimit)
                refuse(Status::malformed);
            return bytes.size();
        }
        requestLineEnd_ = newline + 1;
    }
    // The head ends at the first line after the request line that is empty.
    const std::size_t from = std::max(requestLineEnd_ - 1, before >= 2 ? before - 2 : 0);
    // The search starts up to two bytes before the new ones, so an empty line split between reads
    // is found. The request line's own '\n' may begin the match, as in a head without headers.
    const std::size_t end = request_.find("\n\r\n", from);
    if (end == std::string::npos || end + 3 > headLimit) {
        if (request_.size() > headLimit)
            refuse(Status::malformed);
        return bytes.size();
    }
    headEnd_ = end + 3;
    request_.resize(headEnd_);
    frameBody();
    // Counts only the new bytes: with 100 held before and a head of 130, 30 are used.
    return headEnd_ - before;
}

void RequestFramer::frameBody() {
    // Leaves out the request line and the "\r\n" of the empty line.
    const FramingHeaders headers(
        std::string_view(request_).substr(requestLineEnd_, headEnd_ - 2 - requestLineEnd_));
    const std::string_view verb = method();
    const std::optional<std::uint64_t> length = headers.contentLength();
    const bool hasBody = verb == "POST" || verb == "PUT" || verb == "PATCH" || verb == "PRI" ||
                         (verb == "DELETE" && length.has_value());
    if (!hasBody)
        return complete();
    if (headers.compressed())
        return refuse(Status::unsupportedEncoding);
    expectsContinue_ = headers.expectsContinue();
    // Tested before the length, so chunked framing wins when both are declared.
    if (headers.chunked()) {
        part_ = Part::chunkSize;
        chunkSizeAt_ = request_.size();
        // Holds the place of the chunk's size line, which complete() overwrites without moving the
        // body behind it.
        request_.append(sizeDigits, '0').append("\r\n");
        return;
    }
    if (!length) {
        part_ = Part::toClose;
        return;
    }
    if (*length > bodyLimit_)
        return refuse(Status::tooLarge);
    if (*length == 0)
        return complete();
    request_.reserve(headEnd_ + std::size_t(*length));
    remaining_ = *length;
    part_ = Part::length;
}

std::size_t RequestFramer::readBody(std::string_view bytes) {
    if (part_ == Part::toClose) {
        if (bodyBytes_ + bytes.size() > bodyLimit_) {
            refuse(Status::tooLarge);
            return bytes.size();
        }
        // The whole piece is taken, and reaching zero completes nothing in this part; only
        // endOfInput() does.
        remaining_ = bytes.size();
    }
    const std::size_t count = std::size_t(std::min<std::uint64_t>(bytes.size(), remaining_));
    request_.append(bytes.substr(0, count));
    bodyBytes_ += count;
    remaining_ -= count;
    if (remaining_ == 0 && part_ == Part::length)
        complete();
    else if (remaining_ == 0 && part_ == Part::chunkData)
        part_ = Part::chunkEnd;
    return count;
}

std::size_t RequestFramer::readLine(std::string_view bytes) {
    if (lineDone_) {
        // Cleared here, not when the line ends, because takeLine() reads it after this method has
        // returned.
        line_.clear();
        lineDone_ = false;
    }
    const std::size_t newline = bytes.find('\n');
    const std::size_t count = newline == std::string_view::npos ? bytes.size() : newline + 1;
    // Keeps at most one byte over the limit, so a line without end is refused without being
    // stored.
    line_.append(bytes.substr(0, std::min(count, lineLimit + 1 - std::min(line_.size(), lineLimit))));
    lineDone_ = newline != std::string_view::npos;
    if (line_.size() > lineLimit)
        refuse(Status::malformed);
    return count;
}

void RequestFramer::takeLine() {
    if (part_ == Part::chunkSize)
        return takeChunkSize();
    if (part_ == Part::chunkEnd) {
        if (!isEmptyLine(line_))
            return refuse(Status::malformed);
        part_ = Part::chunkSize;
        return;
    }
    // Trailer lines are counted but not added to the request; their total is bounded by the head's
    // limit.
    trailerBytes_ += line_.size();
    if (isEmptyLine(line_))
        complete();
    else if (trailerBytes_ > headLimit)
        refuse(Status::malformed);
}

// A size in hexadecimal, then nothing, blanks or a chunk extension after ';'.
void RequestFramer::takeChunkSize() {
    std::string_view text = line_;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    std::uint64_t size = 0;
    // "1A;name=x" gives 26 and stops at the ';', which is accepted. "0x10" gives 0 and stops at
    // the 'x', which is malformed, as is a line without digits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size, 16);
    if (error == std::errc::result_out_of_range)
        return refuse(Status::tooLarge);
    const std::string_view after = text.substr(std::size_t(end - text.data()));
    if (error != std::errc() || (!after.empty() && after.front() != ';' && !isBlank(after.front())))
        return refuse(Status::malformed);
    if (size == 0) {
        part_ = Part::trailer;
        return;
    }
    // `bodyBytes_` never exceeds the limit, so the subtraction cannot wrap, whereas adding a huge
    // size to it could.
    if (size > bodyLimit_ - bodyBytes_)
        return refuse(Status::tooLarge);
    remaining_ = size;
    part_ = Part::chunkData;
}

void RequestFramer::complete() {
    // `chunkSizeAt_` is 0 unless the body is chunked. An empty body drops the placeholder, since a
    // chunk of size zero already means the end.
    if (chunkSizeAt_ != 0 && bodyBytes_ == 0) {
        request_.resize(chunkSizeAt_);
        request_.append("0\r\n\r\n");
    } else if (chunkSizeAt_ != 0) {
        char digits[sizeDigits + 1];
        // 26 bytes become "000000000000001a", exactly as wide as the zeros it replaces.
        std::snprintf(digits, sizeof digits, "%016zx", bodyBytes_);
        request_.replace(chunkSizeAt_, sizeDigits, digits, sizeDigits);
        request_.append("\r\n0\r\n\r\n");
    }
    part_ = Part::done;
    status_ = Status::complete;
}

// Keeps only the request line and headers, which the refusal is logged with.
void RequestFramer::refuse(Status status) {
    // If the head never ended, the request line is kept, or nothing when that had not come either;
    // method() and target() then return empty views.
    request_.resize(headEnd_ != 0 ? headEnd_ : std::min(request_.size(), requestLineEnd_));
    request_.shrink_to_fit();
    part_ = Part::done;
    status_ = status;
}

} // namespace devserver
