/*
 * Checks how a failed exchange becomes an APIError, with no server involved: the tests build
 * errors by hand or give a status, body or header to static functions of APIClient. The shown text
 * depends on code, status, message and waiting time together, while the predicates compare fields
 * for program logic. Bodies of the wrong shape still yield an error, a generic one made from the
 * status.
 */
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIClient.h"

#include <gtest/gtest.h>

using namespace quiventra;

TEST(APIErrorText, WaitPhraseRoundsUpToSecondsMinutesAndHours) {
    // Fractions round up before the unit is chosen, and a unit is kept up to 89. So 89.5 becomes
    // 90 seconds, which is 1.5 minutes and reads as 2; 5340 seconds are exactly 89 minutes, but
    // 5341 round up to 90 minutes and so read as 2 hours. Zero still reads as 1 second.
    const std::pair<double, const char*> cases[] = {
        {0, "in 1 second"},      {0.3, "in 1 second"}, {2, "in 2 seconds"},    {89, "in 89 seconds"},
        {89.5, "in 2 minutes"},  {90, "in 2 minutes"}, {121, "in 3 minutes"},  {3600, "in 60 minutes"},
        {5340, "in 89 minutes"}, {5341, "in 2 hours"}, {86400, "in 24 hours"},
    };
    for (const auto& [seconds, phrase] : cases)
        EXPECT_EQ(APIError::waitDescription(seconds), phrase) << seconds;
}

TEST(APIErrorText, IsChosenByCode) {
    struct Case {
        int status;
        const char* code;
        const char* message;
        std::optional<double> retryAfter;
        const char* text;
    };
    // A code with a text of its own wins over the status: 400 with unauthorized reads the same as
    // 401. A wait of 0 differs from no wait, as it still gives the busy text on a 503. That text
    // also replaces the server's message, which a 429 with an unlisted code and no wait shows as
    // it came.
    const Case cases[] = {
        {0, "network", "", std::nullopt, "Could not reach the server. "},
        {0, "network", "The request timed out.", std::nullopt,
         "Could not reach the server. The request timed out."},
        {401, "unauthorized", "x", std::nullopt,
         "Email or master password is not correct, or the session has ended."},
        {400, "unauthorized", "x", std::nullopt,
         "Email or master password is not correct, or the session has ended."},
        {503, "mail_unavailable", "", std::nullopt,
         "The server couldn't send the email just now. Try again in a minute."},
        {503, "mail_unavailable", "", 30,
         "The server couldn't send the email just now. Try again in 30 seconds."},
        {429, "rate_limited", "", std::nullopt, "Too many attempts. Wait a minute and try again."},
        {429, "rate_limited", "", 120, "Too many attempts. Try again in 2 minutes."},
        {403, "forbidden", "", std::nullopt, "The server refused that request."},
        {403, "forbidden", "Agents may not do that.", std::nullopt, "Agents may not do that."},
        {413, "response_too_large", "The server's response was larger than the 10 bytes allowed.",
         std::nullopt, "The server sent more data than Quiventra accepts, so the response was not used."},
        {503, "internal", "", 0, "The server is busy. Try again in 1 second."},
        {503, "whatever", "Down for upkeep", 600, "The server is busy. Try again in 10 minutes."},
        {429, "slow_down", "Slow down", std::nullopt, "Slow down"},
        {500, "internal", "", std::nullopt, "The server returned an error (500)."},
        {200, "invalid_response", "The server sent something unexpected.", std::nullopt,
         "The server sent something unexpected."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(APIError(c.status, c.code, c.message, std::nullopt, false, c.retryAfter).errorDescription(),
                  c.text)
            << c.status << " " << c.code;
}

TEST(APIErrorText, FollowsChangesOfTheFields) {
    APIError error(429, "rate_limited", "");
    error.setRetryAfter(5);
    EXPECT_EQ(error.errorDescription(), "Too many attempts. Try again in 5 seconds.");
    // The wait of 5 is still set here, but the conflict text has no place for it. what() must
    // follow the change too, or a handler that logs it would print the old sentence.
    error.setCode("conflict");
    EXPECT_EQ(error.errorDescription(), "This was changed on another device.");
    EXPECT_STREQ(error.what(), "This was changed on another device.");
}

TEST(APIErrorPredicates, CompareStatusAndCodeExactly) {
    EXPECT_TRUE(APIError(0, "network", "").isNetwork());
    EXPECT_TRUE(APIError(409, "conflict", "").isConflict());
    EXPECT_FALSE(APIError(400, "conflict", "").isConflict());
    EXPECT_FALSE(APIError(409, "Conflict", "").isConflict());
    EXPECT_TRUE(APIError(401, "unauthorized", "").isUnauthorized());
    EXPECT_FALSE(APIError(400, "unauthorized", "").isUnauthorized());
    EXPECT_TRUE(APIError(400, "invalid_password", "").isInvalidPassword());
    EXPECT_TRUE(APIError(403, "email_unverified", "").isEmailUnverified());
    EXPECT_FALSE(APIError(400, "email_unverified", "").isEmailUnverified());
    // Three separate routes lead to a rate limit: status 429 whatever the code, the code
    // rate_limited under another status, or a 503 that states a wait. A 503 without one is an
    // ordinary failure.
    EXPECT_TRUE(APIError(429, "anything", "").isRateLimited());
    EXPECT_TRUE(APIError(400, "rate_limited", "").isRateLimited());
    EXPECT_TRUE(APIError(503, "internal", "", std::nullopt, false, 3).isRateLimited());
    EXPECT_FALSE(APIError(503, "internal", "").isRateLimited());
}

TEST(RetryAfter, ReadsSecondsOrAnHTTPDateAndClamps) {
    const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);
    struct Case {
        std::optional<QByteArray> header;
        std::optional<double> wait;
    };
    // Sign and exponent are accepted, so +2e1 is 2 times 10, or 20 seconds. Results stay between 0
    // and 86400, one day: 90000 is cut down and a date before now gives 0. The words inf and nan
    // count as unreadable and are not clamped.
    const Case cases[] = {
        {"120", 120},
        {" \t120 ", 120},
        {"1.5", 1.5},
        {"+2e1", 20},
        {"-5", 0},
        {"90000", 86400},
        {"Sun, 01 Mar 2026 12:00:10 GMT", 10},
        {"Sat, 28 Feb 2026 12:00:00 GMT", 0},
        {"soon", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        HTTPExchange reply;
        reply.status = 429;
        // An absent header leaves the list empty, which is another path than a header with an
        // empty value; both must give no wait.
        if (c.header)
            reply.headers.append({"retry-after", *c.header});
        EXPECT_EQ(APIClient::retryAfter(reply, now), c.wait) << c.header.value_or("(none)").toStdString();
    }
}

TEST(ErrorBody, UnreadableShapesGiveTheGenericErrorOfTheStatus) {
    // One bad part spoils the whole body: the last one loses its good code because current is a
    // string, and the one before it fails because its row has no revision. Valid JSON such as 42
    // or [1,2] fails for want of an object at the top.
    for (const char* body :
         {"", "Internal Server Error", "[1,2]", "42", "{}", R"({"error":null})", R"({"error":"boom"})",
          R"({"error":{"code":5}})", R"({"error":{"message":["x"]}})", R"({"error":{},"current":{"id":"r"}})",
          R"({"error":{"code":"conflict"},"current":"row"})"}) {
        const APIError error = APIClient::decodeError(500, body);
        EXPECT_EQ(error, APIError(500, "internal", "The server returned an error (500).")) << body;
        EXPECT_EQ(error.errorDescription(), "The server returned an error (500).");
    }
}

TEST(ErrorBody, ReadsCodeMessageAndTheCurrentRow) {
    // An empty error object is readable, unlike the bodies above: the code defaults to internal,
    // the message stays empty and errorDescription supplies the sentence.
    const APIError empty = APIClient::decodeError(400, R"({"error":{}})");
    EXPECT_EQ(empty, APIError(400, "internal", ""));
    EXPECT_EQ(empty.errorDescription(), "The server returned an error (400).");

    const APIError named =
        APIClient::decodeError(429, R"({"error":{"code":"slow_down","message":"Easy."},"x":1})");
    EXPECT_EQ(named, APIError(429, "slow_down", "Easy."));
    EXPECT_TRUE(named.isRateLimited());
    EXPECT_EQ(named.errorDescription(), "Easy.");

    const Row row{"r", 4, false, "v1.d", "", std::nullopt, std::nullopt};
    struct Case {
        int status;
        const char* current;
        std::optional<Row> row;
        bool rowMissing;
    };
    // On a 409 an explicit null sets the missing flag and an absent member does not. On a 412 null
    // sets nothing, but a row that was sent is kept under either status.
    const Case cases[] = {
        {409, R"(,"current":null)", std::nullopt, true},
        {409, "", std::nullopt, false},
        {409, R"(,"current":{"id":"r","revision":4,"data":"v1.d"})", row, false},
        {412, R"(,"current":null)", std::nullopt, false},
        {412, R"(,"current":{"id":"r","revision":4,"data":"v1.d"})", row, false},
    };
    for (const Case& c : cases) {
        // The first literal leaves the outer object open, so each fragment brings its own leading
        // comma and an empty one still gives valid JSON.
        const QByteArray body = R"({"error":{"code":"conflict","message":"m"})" + QByteArray(c.current) + "}";
        const APIError error = APIClient::decodeError(c.status, body);
        EXPECT_EQ(error, APIError(c.status, "conflict", "m", c.row, c.rowMissing)) << body.toStdString();
        EXPECT_EQ(error.isConflict(), c.status == 409);
    }
}

TEST(ErrorBody, KeepsAUsableVerificationHandOffOnlyFor403EmailUnverified) {
    const QByteArray token(43, 'k');
    const auto body = [](const QByteArray& code, const QByteArray& verification) {
        return R"({"error":{"code":")" + code + R"(","message":"Confirm first."},"verification":)" +
               verification + "}";
    };
    const QByteArray usable = R"({"token":")" + token + R"(","email":"e@x","resendAfterSeconds":30})";
    const APIError handedOff = APIClient::decodeError(403, body("email_unverified", usable));
    ASSERT_TRUE(handedOff.verification());
    EXPECT_EQ(*handedOff.verification(), (EmailVerificationChallenge{token, "e@x", 30}));
    EXPECT_TRUE(handedOff.isEmailUnverified());

    // A bad hand-off is dropped alone and the code and message survive, whereas a bad current row
    // makes the whole error generic.
    for (const QByteArray& broken : {QByteArray(R"({"token":"short"})"), QByteArray(R"({"email":"e@x"})"),
                                     QByteArray("[]"), QByteArray("null")}) {
        const APIError error = APIClient::decodeError(403, body("email_unverified", broken));
        EXPECT_EQ(error, APIError(403, "email_unverified", "Confirm first.")) << broken.toStdString();
    }
    // Status and code must both match: the same usable hand-off is ignored when either differs.
    EXPECT_FALSE(APIClient::decodeError(400, body("email_unverified", usable)).verification());
    EXPECT_FALSE(APIClient::decodeError(403, body("forbidden", usable)).verification());
}
