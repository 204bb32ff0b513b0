/*
 * Checks how reply headers are gathered line by line. ReplyHeaders takes each line through
 * addLine, which returns true once, at the blank line ending the final block; status, headers and
 * declared length are then read from it. The length parser is also tested alone.
 */
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/ReplyHeaders.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quiventra;

TEST(ContentLength, ReadsASignedDecimalBetweenSpacesAndTabsOnly) {
    // The largest 64-bit value is read, and one more gives nothing instead of wrapping round. A
    // negative length is returned as it stands, so the parser does not rule it out for its
    // callers.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"12", 12},
        {" \t12\t ", 12},
        {"+12", 12},
        {"-3", -3},
        {"0012", 12},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-3", std::nullopt},
        {"--3", std::nullopt},
        {"1 2", std::nullopt},
        {"12\n", std::nullopt}, // line breaks are not trimmed
        {"0x10", std::nullopt},
        {"12abc", std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(parseContentLength(value), expected) << '"' << value << '"';
}

TEST(ReplyHeaders, KeepTheFinalBlockAfterInterimRepliesAndIgnoreTrailers) {
    ReplyHeaders reply;
    for (const char* line : {"HTTP/1.1 100 Continue\r\n", "X-Interim: yes\r\n", "\r\n"})
        EXPECT_FALSE(reply.addLine(line));
    EXPECT_FALSE(reply.isComplete());
    // Lines without a colon or a name are skipped without spoiling the block, values are trimmed,
    // and the repeated header is kept in order.
    for (const char* line : {"HTTP/1.1 409 Conflict\r\n", "Content-Length:  7 \r\n", "Retry-After:\t30\r\n",
                             ": no name\r\n", "no colon\r\n", "Content-Length: 9\r\n"})
        EXPECT_FALSE(reply.addLine(line));
    EXPECT_TRUE(reply.addLine("\r\n"));
    EXPECT_FALSE(reply.addLine("X-Trailer: 1\r\n"));
    EXPECT_EQ(reply.status(), 409);
    EXPECT_EQ(reply.headers(), (QList<QPair<QByteArray, QByteArray>>{
                                   {"Content-Length", "7"}, {"Retry-After", "30"}, {"Content-Length", "9"}}));
    EXPECT_EQ(reply.declaredLength(), 7); // the first one counts
}

TEST(ReplyHeaders, AStatusLineWithoutAThreeDigitCodeHasStatusZero) {
    // The code must be exactly three digits. A bad one does not stop the block from completing.
    for (const char* line :
         {"HTTP/1.1 20 OK", "HTTP/1.1 2000 OK", "HTTP/1.1 -20 OK", "HTTP/1.1", "HTTP/2 2x0"}) {
        ReplyHeaders reply;
        reply.addLine(line);
        EXPECT_TRUE(reply.addLine("\r\n")) << line;
        EXPECT_EQ(reply.status(), 0) << line;
    }
    ReplyHeaders bare;
    bare.addLine("HTTP/2 204");
    EXPECT_EQ(bare.status(), 204);
}
