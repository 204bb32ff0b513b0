#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace devserver {

// Reads one request off a connection as its bytes arrive and holds it whole for a worker, framed as
// the server's HTTP library frames it: POST, PUT, PATCH and PRI carry a body, DELETE only with a
// Content-Length; a body is chunked, of the declared length, or else runs to the close. It holds at
// most `headLimit` bytes of headers and `bodyLimit` bytes of body, counted as they arrive whatever
// the framing, and refuses a declared length over the limit before any body byte. A chunked body is
// kept decoded and handed on as one chunk, so its framing costs no memory.
class RequestFramer {
public:
    enum class Status {
        reading,
        complete,
        tooLarge,            // the body passes the limit
        malformed,           // the headers are too long, or the chunked framing is broken
        unsupportedEncoding, // a compressed body, which would grow past any limit once inflated
    };
    static constexpr std::size_t headLimit = 64 * 1024;

    explicit RequestFramer(std::size_t bodyLimit) : bodyLimit_(bodyLimit) {}

    // Takes the bytes that arrived; returns how many of them belong to this request (all of them
    // while it is being read; the rest begin the next request).
    std::size_t read(std::string_view bytes);
    // The client has closed its side: a body that runs to the close is complete.
    void endOfInput();

    Status status() const { return status_; }
    bool started() const { return !request_.empty(); }
    // The headers asked the server to say when to send the body, and the body has not come yet.
    bool awaitsContinue() const { return expectsContinue_ && part_ != Part::head && part_ != Part::done; }
    std::string_view method() const;
    std::string_view target() const;

    // The whole request, as the library reads it; the framer starts over for the next one.
    std::string take();

private:
    enum class Part { head, length, chunkSize, chunkData, chunkEnd, trailer, toClose, done };

    std::size_t readHead(std::string_view bytes);
    void frameBody();
    std::size_t readBody(std::string_view bytes);
    std::size_t readLine(std::string_view bytes); // into line_, up to its '\n'
    void takeLine();                              // a chunk's size or end, or a trailer line
    void takeChunkSize();
    void complete();
    void refuse(Status status);

    std::size_t bodyLimit_;
    Status status_ = Status::reading;
    Part part_ = Part::head;
    std::string request_;            // the head, then the body as it arrives
    std::size_t requestLineEnd_ = 0; // past the first '\n' of the head, once it has come
    std::size_t headEnd_ = 0;
    std::size_t chunkSizeAt_ = 0; // where the size of the single chunk is written once known
    std::uint64_t remaining_ = 0; // bytes left of the declared length or of the current chunk
    std::size_t bodyBytes_ = 0;
    std::size_t trailerBytes_ = 0;
    std::string line_;
    bool lineDone_ = false;
    bool expectsContinue_ = false;
};

} // namespace devserver
