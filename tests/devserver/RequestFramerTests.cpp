/*
 * Feeds raw HTTP bytes to a RequestFramer and checks where it sees a request end, what text it
 * hands on and which status it gives to a request it refuses. A table of cases runs through the
 * helper frame(), which plays the client: it delivers the bytes in pieces, may close its side, and
 * returns the status, the framed request and the bytes not consumed. Each case runs with several
 * piece sizes, because the result must not depend on how the network cuts the stream. A second
 * test drives framers directly for the questions asked before a request is complete or after it is
 * refused.
 */
#include "devserver/RequestFramer.h"

#include <gtest/gtest.h>

using devserver::RequestFramer;
using Status = RequestFramer::Status;

namespace {

// The body limit in bytes given to every framer here: the cases show 100 accepted and 101 refused.
constexpr std::size_t limit = 100;

struct Case {
    const char* what;
    std::string bytes;
    Status status;
    std::string request;  // as handed on, when complete
    std::string leftover; // the bytes after the request, left for the next one
    bool closed = false;  // the client ends its side after the bytes
};

// What the framer made of a case's bytes; the request stays empty unless the status is complete.
struct Framed {
    Status status;
    std::string request;
    std::string leftover;
};

// Feeds the bytes in pieces of `step`, as they might arrive.
Framed frame(const Case& c, std::size_t step) {
    RequestFramer framer(limit);
    std::size_t used = 0;
    while (used < c.bytes.size() && framer.status() == Status::reading) {
        const std::size_t piece = std::min(step, c.bytes.size() - used);
        // The framer may take less than it is offered when the request ends inside the piece. The
        // loop then stops, and the bytes not taken count as leftover, since they belong to the
        // next request.
        const std::size_t taken = framer.read(std::string_view(c.bytes).substr(used, piece));
        used += taken;
        if (taken < piece)
            break;
    }
    // Only a body without a length or chunks depends on this: the close is what ends it, and
    // without the call such a request stays at reading.
    if (c.closed)
        framer.endOfInput();
    const Status status = framer.status();
    return {status, status == Status::complete ? framer.take() : std::string(), c.bytes.substr(used)};
}

// Ends without the blank line, so that a case can add headers of its own; chunked below closes its
// header block already.
const std::string put = "PUT /x HTTP/1.1\r\nHost: a\r\n";
const std::string chunked = put + "Transfer-Encoding: chunked\r\n\r\n";
const std::string next = "GET /next HTTP/1.1\r\n\r\n";

} // namespace

TEST(DevServerRequestFramer, FramesRequestsAsTheLibraryReadsThem) {
    const std::string get = "GET /health HTTP/1.1\r\nHost: a\r\n\r\n";
    const std::string getWithLength = "GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\n";
    const std::string deleteBare = "DELETE /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string deleteWithLength = "DELETE /x HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}";
    const std::string bareLine = "GET / HTTP/1.1\r\nX: y\n\r\n";
    // Chunked bodies are handed on as one chunk whose size has 16 hex digits: the chunks "abc" and
    // "de" become size 5 and "abcde", with the extension and the trailer gone.
    const std::string oneChunk = chunked + "0000000000000005\r\nabcde\r\n0\r\n\r\n";
    // Leftover is compared for complete requests only, so the other cases leave it empty. In
    // "chunks over the limit" each chunk is 0x40, or 64 bytes, and fits alone, but the second size
    // line brings the sum to 128. In the wrapping case one byte is already counted, and adding
    // ffffffffffffffff in 64 bits would give 0, so a check made after the addition would let it
    // pass.
    const std::vector<Case> cases = {
        {"no body", get + next, Status::complete, get, next},
        {"a GET's length is no body", getWithLength + next, Status::complete, getWithLength, next},
        {"a DELETE without a length has no body", deleteBare + next, Status::complete, deleteBare, next},
        {"a DELETE with a length has one", deleteWithLength + next, Status::complete, deleteWithLength, next},
        {"a declared length", put + "Content-Length: 5\r\n\r\nhello" + next, Status::complete,
         put + "Content-Length: 5\r\n\r\nhello", next},
        {"a header name in any case, blanks around its value", put + "content-LENGTH: \t3 \r\n\r\nabc",
         Status::complete, put + "content-LENGTH: \t3 \r\n\r\nabc", ""},
        {"a header line ending in LF alone is skipped", bareLine + next, Status::complete, bareLine, next},
        {"chunks, an extension and a trailer become one chunk",
         chunked + "3;name=value\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: yes\r\n\r\n" + next, Status::complete,
         oneChunk, next},
        {"chunked framing over a declared length",
         put + "Content-Length: 1\r\nTransfer-Encoding: Chunked\r\n\r\n"
               "1\r\na\r\n0\r\n\r\n",
         Status::complete,
         put + "Content-Length: 1\r\nTransfer-Encoding: Chunked\r\n\r\n0000000000000001\r\na\r\n0\r\n\r\n",
         ""},
        {"an empty chunked body", chunked + "0\r\n\r\n" + next, Status::complete, chunked + "0\r\n\r\n",
         next},
        {"a body running to the close", put + "\r\nabc", Status::complete, put + "\r\nabc", "", true},
        {"a body running to a close still to come", put + "\r\nabc", Status::reading, "", ""},
        {"a length of just the limit", put + "Content-Length: 100\r\n\r\n" + std::string(100, 'x'),
         Status::complete, put + "Content-Length: 100\r\n\r\n" + std::string(100, 'x'), ""},
        {"no compression said", put + "Content-Encoding: identity\r\nContent-Length: 1\r\n\r\na",
         Status::complete, put + "Content-Encoding: identity\r\nContent-Length: 1\r\n\r\na", ""},
        {"a declared length over the limit", put + "Content-Length: 101\r\n\r\n", Status::tooLarge, "", ""},
        {"a negative length", put + "Content-Length: -1\r\n\r\n", Status::tooLarge, "", ""},
        {"chunks over the limit", chunked + "40\r\n" + std::string(64, 'x') + "\r\n40\r\n", Status::tooLarge,
         "", ""},
        {"a chunk size past 64 bits", chunked + "ffffffffffffffffffffff\r\n", Status::tooLarge, "", ""},
        {"a chunk size that would wrap the count", chunked + "1\r\na\r\nffffffffffffffff\r\n",
         Status::tooLarge, "", ""},
        {"a body to the close over the limit", put + "\r\n" + std::string(101, 'x'), Status::tooLarge, "",
         ""},
        {"a chunk size that is no number", chunked + "zz\r\n", Status::malformed, "", ""},
        {"a chunk without its line end", chunked + "3\r\nabcX\r\n", Status::malformed, "", ""},
        {"headers past 64 KiB", "GET / HTTP/1.1\r\nX: " + std::string(70000, 'a'), Status::malformed, "", ""},
        {"a request line past 64 KiB", "GET /" + std::string(70000, 'a'), Status::malformed, "", ""},
        {"a compressed body", put + "Content-Encoding: gzip\r\nContent-Length: 3\r\n\r\nabc",
         Status::unsupportedEncoding, "", ""},
    };
    for (const Case& c : cases) {
        // All at once, then byte by byte, which splits every CRLF and size line, then by sevens,
        // so that one piece can hold the end of a line and the start of the next.
        for (const std::size_t step : {c.bytes.size(), std::size_t(1), std::size_t(7)}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(step) + " bytes at a time");
            const Framed framed = frame(c, step);
            EXPECT_EQ(framed.status, c.status);
            EXPECT_EQ(framed.request, c.request);
            if (c.status == Status::complete)
                EXPECT_EQ(framed.leftover, c.leftover);
        }
    }
}

// The client that waits to be asked for its body is asked once its headers are in; a refused
// request keeps its request line, which the refusal is logged with.
TEST(DevServerRequestFramer, AsksForAnAwaitedBodyAndKeepsTheLineOfARefusal) {
    RequestFramer waiting(limit);
    waiting.read(put + "Expect: 100-continue\r\nContent-Length: 3\r\n\r\n");
    EXPECT_TRUE(waiting.awaitsContinue());
    waiting.read("abc");
    EXPECT_EQ(waiting.status(), Status::complete);
    EXPECT_FALSE(waiting.awaitsContinue());

    // Three body bytes are missing here too, but without the Expect header the client is not
    // waiting to be asked.
    RequestFramer sending(limit);
    sending.read(put + "Content-Length: 3\r\n\r\n");
    EXPECT_FALSE(sending.awaitsContinue());

    // The declared length alone refuses the request: none of its 1000 body bytes have been sent.
    RequestFramer refused(limit);
    refused.read("PUT /items/1?x=%41 HTTP/1.1\r\nContent-Length: 1000\r\n\r\n");
    EXPECT_EQ(refused.status(), Status::tooLarge);
    EXPECT_EQ(refused.method(), "PUT");
    // The target is kept as it was sent, with its query and with %41 not decoded.
    EXPECT_EQ(refused.target(), "/items/1?x=%41");
}
