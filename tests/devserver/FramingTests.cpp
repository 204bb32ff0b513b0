#include "tests/devserver/ServerClient.h"
#include "tests/support/RawConnection.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/socket.h>

using namespace quiventra::test;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

constexpr std::size_t limit = 1024 * 1024;

struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> answers; // the statuses the server answers with, in order
    bool closed = true;       // the client ends its side after the bytes (no answers: it was cut off)
};

// Sends the bytes in pieces of `step`, as they might arrive, and collects the answers until the
// server ends the connection; a client that keeps its side open must get no answer.
std::vector<int> answersTo(const DevServerProcess& server, const Case& c, std::size_t step) {
    RawConnection client(server.port());
    for (std::size_t at = 0; at < c.bytes.size(); at += step)
        if (!client.sendAll(std::string_view(c.bytes).substr(at, step)))
            break;
    std::vector<int> answers;
    if (!c.closed) {
        EXPECT_FALSE(client.readable(100ms));
        return answers;
    }
    client.endSending();
    while (const auto reply = client.reply(30s))
        answers.push_back(reply->status);
    EXPECT_TRUE(client.endedWithin(30s));
    return answers;
}

const std::string put = "PUT /x HTTP/1.1\r\nHost: a\r\n";
const std::string chunked = put + "Transfer-Encoding: chunked\r\n\r\n";
const std::string next = "GET /next HTTP/1.1\r\n\r\n";

std::string hex(std::size_t value) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%zx", value);
    return digits;
}

} // namespace

// The answers to each way of framing a request, however its bytes arrive: routes the server lacks
// answer 404, so a request read whole shows as a 404, and the request after it as another answer.
TEST(DevServerFraming, AnswersEachFramingAlikeHoweverItsBytesArrive) {
    // A megabyte sent a byte at a time may take longer than a request's usual deadline on a loaded
    // machine; the deadline is not what this test is about.
    DevServerProcess server({.extraArguments = {"--request-timeout-ms", "600000"}});
    const std::string get = "GET /health HTTP/1.1\r\nHost: a\r\n\r\n";
    const std::string half = std::string(limit / 2, 'x');
    const std::vector<Case> cases = {
        {"no body", get + next, {200, 404}},
        {"a GET's length frames its body", "GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\n" + next, {404, 400}},
        {"a DELETE's chunks frame its body",
         "DELETE /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + next,
         {400}},
        {"a DELETE with a length", "DELETE /x HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}" + next, {404, 404}},
        {"a declared length", put + "Content-Length: 5\r\n\r\nhello" + next, {404, 404}},
        {"a header name in any case, blanks around its value",
         put + "content-LENGTH: \t3 \r\n\r\nabc",
         {404}},
        {"a header line ending in LF alone", "GET / HTTP/1.1\r\nX: y\n\r\n" + next, {400}},
        {"chunks, an extension and a trailer",
         chunked + "3;name=value\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: yes\r\n\r\n" + next,
         {404, 404}},
        {"a declared length, then chunked framing",
         put + "Content-Length: 1\r\nTransfer-Encoding: Chunked\r\n\r\n1\r\na\r\n0\r\n\r\n",
         {400}},
        {"an empty chunked body", chunked + "0\r\n\r\n" + next, {404, 404}},
        {"a body running to the close", put + "\r\nabc", {404}},
        {"a body running to a close still to come", put + "\r\nabc", {}, false},
        {"a length of just the limit",
         put + "Content-Length: " + std::to_string(limit) + "\r\n\r\n" + half + half,
         {404}},
        {"no compression said", put + "Content-Encoding: identity\r\nContent-Length: 1\r\n\r\na", {404}},
        {"a declared length over the limit",
         put + "Content-Length: " + std::to_string(limit + 1) + "\r\n\r\n",
         {413}},
        {"a negative length", put + "Content-Length: -1\r\n\r\n", {400}},
        {"chunks over the limit",
         chunked + hex(half.size()) + "\r\n" + half + "\r\n" + hex(half.size() + 1) + "\r\n",
         {413}},
        {"a chunk size past 64 bits", chunked + "ffffffffffffffffffffff\r\n", {400}},
        {"a chunk size that would wrap the count", chunked + "1\r\na\r\nffffffffffffffff\r\n", {413}},
        {"a body to the close over the limit", put + "\r\n" + half + half + "x", {413}},
        {"a chunk size that is no number", chunked + "zz\r\n", {400}},
        {"a chunk without its line end, told only by a next line", chunked + "3\r\nabcX\r\n", {}},
        {"headers past 64 KiB", "GET / HTTP/1.1\r\nX: " + std::string(70000, 'a'), {400}},
        {"a request line past 64 KiB", "GET /" + std::string(70000, 'a'), {400}},
        {"a compressed body", put + "Content-Encoding: gzip\r\nContent-Length: 3\r\n\r\nabc", {415}},
    };
    for (const Case& c : cases) {
        for (const std::size_t step : {c.bytes.size(), std::size_t(1), std::size_t(7)}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(step) + " bytes at a time");
            EXPECT_EQ(answersTo(server, c, step), c.answers);
        }
    }
}

// A head is judged on all of it, however its pieces come: one that the server has seen in part
// before the rest came gets the answer it gets when it comes at once, also when the client's close
// cuts it short.
TEST(DevServerFraming, AnswersAHeadAlikeWhenItComesInPieces) {
    DevServerProcess server;
    const std::string first = "POST /login HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello";
    const struct {
        const char* what;
        std::string before; // sent, then some time for the server to read it
        std::string after;  // sent, then the client ends its side
        std::vector<int> answers;
    } cases[] = {
        {"a head, whole at last", "GET /health HTTP/1.1\r\nHo", "st: a\r\n\r\n", {200}},
        {"a head cut short by the close", "GET /health HTTP/1.1\r\nHo", "st: a", {}},
        {"an unreadable version cut short by the close", "POST /x HTT", "P\r\nContent-Length: 5\r", {400}},
        {"an unreadable header cut short by the close", "GET / HTTP/1.1\r\nBad Na", "me: x", {400}},
        {"a version the head's end cuts short", "GET /a 2\r\n\r\n", "GET /health HTTP/1.1\r\n\r\n", {400}},
        {"a request, then one unreadable and cut short by the close",
         first + "POST /x HT",
         "TP\r\nContent-Length: 5\r",
         {404, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection client(server.port());
        ASSERT_TRUE(client.sendAll(c.before));
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(client.sendAll(c.after));
        client.endSending();
        std::vector<int> answers;
        while (const auto reply = client.reply(30s))
            answers.push_back(reply->status);
        EXPECT_EQ(answers, c.answers);
        EXPECT_TRUE(client.endedWithin(30s));
    }
}

// A target past 8 KiB is answered 414 before any route sees it, and none below it, however long or
// repetitive, takes the server down: each is answered, and the server answers on.
TEST(DevServerFraming, AnswersEveryLongTargetAndStaysUp) {
    DevServerProcess server;
    const std::string item = "/api/v1/items/";
    const auto repeated = [](const std::string& unit, std::size_t length) {
        std::string text;
        while (text.size() < length)
            text += unit;
        return text.substr(0, length);
    };
    for (const std::size_t length : {8000, 8192, 8193, 20000, 45000, 60000}) {
        for (const std::string& target :
             {"/" + repeated("a", length - 1), item + repeated("5", length - item.size()),
              repeated("/a", length), "/" + repeated("%2F", length - 1),
              item + repeated("a-", length - item.size())}) {
            SCOPED_TRACE(target.substr(0, 20) + "... of " + std::to_string(target.size()) + " bytes");
            RawConnection client(server.port());
            ASSERT_TRUE(client.sendAll("GET " + target + " HTTP/1.1\r\nHost: a\r\n\r\n"));
            const auto reply = client.reply(30s);
            ASSERT_TRUE(reply);
            if (target.size() > 8192) {
                EXPECT_EQ(reply->status, 414);
                EXPECT_EQ(json::parse(reply->body)["error"]["code"], "uri_too_long");
                EXPECT_NE(reply->head.find("\r\nConnection: close"), std::string::npos) << reply->head;
            } else {
                EXPECT_GE(reply->status, 400);
                EXPECT_LT(reply->status, 500);
            }
        }
    }
    RawConnection client(server.port());
    ASSERT_TRUE(client.sendAll("GET /health HTTP/1.1\r\nHost: a\r\n\r\n"));
    const auto health = client.reply(30s);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

// A body framed two ways, or in a coding under the chunks, is refused at once rather than left to
// the request deadline; the refusal ends the connection.
TEST(DevServerFraming, RefusesAmbiguousFramingAtOnce) {
    DevServerProcess server;
    const std::string login = "POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const std::string& framing : {std::string("Content-Length: 20\r\nTransfer-Encoding: chunked\r\n"),
                                       std::string("Transfer-Encoding: chunked\r\nContent-Length: 20\r\n"),
                                       std::string("Transfer-Encoding: gzip, chunked\r\n"),
                                       std::string("Transfer-Encoding: chunked, gzip\r\n")}) {
        SCOPED_TRACE(framing);
        RawConnection client(server.port());
        ASSERT_TRUE(client.sendAll(login + framing + "\r\n5\r\n{}{}{\r\n"));
        const auto reply = client.reply(30s);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_NE(reply->head.find("\r\nConnection: close"), std::string::npos) << reply->head;
        EXPECT_EQ(json::parse(reply->body)["error"]["code"], "bad_request");
        EXPECT_TRUE(client.endedWithin(30s));
    }
}
