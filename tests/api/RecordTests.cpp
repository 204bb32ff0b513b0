/*
 * Checks how the records of the API are read from JSON and, for accounts and rows, written back.
 * Each case hands a literal to a fromJSON function and compares the whole record, or expects a
 * refusal. The cases fix which members are required, which fall back to a default and which wrong
 * types are refused. Waiting times are the lenient exception: a bad one becomes a default or is
 * clamped, so that it cannot cost the user the rest of the reply.
 */
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/api/EmailVerificationChallenge.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quiventra;

namespace {

// T is deduced from the reader passed in. Whatever is thrown becomes an empty optional, so a table
// can list good and bad input side by side; the price is that a parse error and a refused record
// look the same.
template <typename T> std::optional<T> readOrNothing(T (*read)(const JSONValue&), const char* json) {
    try {
        return read(JSONValue::parse(QByteArray(json)));
    } catch (...) {
        return std::nullopt;
    }
}

// Other tests cut members out of this text or alter them by exact match, so its spacing and
// spelling matter to them.
const char* const account =
    R"({"id":"a1","email":"e@x","kdf":{"alg":"argon2id13","opslimit":3,"memlimit":67108864},)"
    R"("salt":"c2FsdA","protectedVaultKey":"v1.k","twoFactorEnabled":false,"createdAt":"t"})";

} // namespace

TEST(Records, DeviceIdsMayBeNumbersAndOtherFieldsDefault) {
    struct Case {
        const char* json;
        std::optional<Device> device;
    };
    // A whole number as id is kept as its decimal text, 42 as "42", but a fraction, null or a
    // missing id is refused. For the other members null counts as absent and gives the default,
    // while a wrong type refuses the whole device. An unknown type such as toaster is kept as
    // text.
    const Case cases[] = {
        {R"({"id":42})", Device{"42", "", "", "", "", false}},
        {R"({"id":-7,"name":null,"current":true})", Device{"-7", "", "", "", "", true}},
        {R"({"id":"d1","name":"Mac","type":"toaster","createdAt":"c","lastSeenAt":"l"})",
         Device{"d1", "Mac", "toaster", "c", "l", false}},
        {R"({"id":4.5})", std::nullopt},
        {R"({"id":null})", std::nullopt},
        {R"({"id":true})", std::nullopt},
        {R"({"name":"no id"})", std::nullopt},
        {R"({"id":"d1","current":"yes"})", std::nullopt},
        {R"({"id":"d1","name":5})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readOrNothing(&Device::fromJSON, c.json), c.device) << c.json;
}

TEST(Records, RowsReadDefaultsAndMapTheDefaultVaultToNone) {
    struct Case {
        const char* json;
        std::optional<Row> row;
    };
    // Only the exact spelling "default" is turned into no vault; "Default" is kept as an ordinary
    // id. The revision is required and must be a whole number, whereas null for data or deleted
    // gives the default.
    const Case cases[] = {
        {R"({"id":"r","revision":3})", Row{"r", 3, false, std::nullopt, "", std::nullopt, std::nullopt}},
        {R"({"id":"r","revision":3,"vaultId":"default"})",
         Row{"r", 3, false, std::nullopt, "", std::nullopt, std::nullopt}},
        {R"({"id":"r","revision":3,"vaultId":"Default","deleted":true,"data":"v1.d","updatedAt":"u","protectedKey":"v1.p"})",
         Row{"r", 3, true, "v1.d", "u", "Default", "v1.p"}},
        {R"({"id":"r","revision":3,"data":null,"deleted":null})",
         Row{"r", 3, false, std::nullopt, "", std::nullopt, std::nullopt}},
        {R"({"id":"r"})", std::nullopt},
        {R"({"id":"r","revision":"3"})", std::nullopt},
        {R"({"id":"r","revision":3.5})", std::nullopt},
        {R"({"id":"r","revision":3,"data":7})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readOrNothing(&Row::fromJSON, c.json), c.row) << c.json;
    // The accessor turns the empty field back into the name that reading removed.
    EXPECT_EQ(Row().vaultID(), "default");
}

TEST(Records, AccountAndRowWriteWhatTheyRead) {
    const Account read = Account::fromJSON(JSONValue::parse(QByteArray(account)));
    EXPECT_EQ(read.kdf, (KdfParams{"argon2id13", 3, 67108864}));
    EXPECT_EQ(Account::fromJSON(read.toJSON()), read);
    EXPECT_EQ(read.toJSON().asObject()->count(), 7);

    const Row defaultVault{"r", 1, false, "v1.d", "u", std::nullopt, std::nullopt};
    // Absent vaultId and protectedKey are left out, not written as null, and the members keep this
    // order.
    EXPECT_EQ(defaultVault.toJSON().serialized(),
              R"({"id":"r","revision":1,"deleted":false,"data":"v1.d","updatedAt":"u"})");
    EXPECT_EQ(Row::fromJSON(defaultVault.toJSON()), defaultVault);
    const Row vault{"v", 2, true, std::nullopt, "", "0d1f7f38-6f0e-4b8a-9c53-3a1c2b3d4e5f", "v1.p"};
    EXPECT_EQ(Row::fromJSON(vault.toJSON()), vault);

    for (const char* broken : {R"({"twoFactorEnabled":false})", R"({"id":"a"})"})
        EXPECT_FALSE(readOrNothing(&Account::fromJSON, broken)) << broken;
    // The flag is required even inside a login reply: a broken account fails the whole reply.
    QByteArray withoutFlag = QByteArray(account).replace(R"("twoFactorEnabled":false,)", "");
    EXPECT_FALSE(readOrNothing(&LoginResponse::fromJSON,
                               ("{\"token\":\"t\",\"account\":" + withoutFlag + "}").constData()));
    QByteArray wrongKdf = QByteArray(account).replace(R"("opslimit":3)", R"("opslimit":"3")");
    EXPECT_FALSE(readOrNothing(&Account::fromJSON, wrongKdf.constData()));
}

TEST(Records, AgentsHaveNoDefaultsAndExpireAtTheirInstant) {
    const char* full = R"({"id":"g","name":"Bot","permission":"read_write","vaultIds":["default"],)"
                       R"("createdAt":"c","revoked":false,"expiresAt":"2026-01-01T00:00:00.000Z"})";
    const std::optional<AgentSummary> agent = readOrNothing(&AgentSummary::fromJSON, full);
    ASSERT_TRUE(agent);
    EXPECT_TRUE(agent->canWrite());
    EXPECT_EQ(agent->vaultIds, QStringList{"default"});
    EXPECT_FALSE(agent->lastUsedAt);
    const QDateTime expiry = QDateTime::fromString("2026-01-01T00:00:00.000Z", Qt::ISODateWithMs);
    // The instant itself already counts as expired; one millisecond earlier does not.
    EXPECT_TRUE(agent->isExpired(expiry));
    EXPECT_FALSE(agent->isExpired(expiry.addMSecs(-1)));

    AgentSummary other = *agent;
    other.permission = "READ_WRITE";
    EXPECT_FALSE(other.canWrite());
    // An expiry that cannot be read as a date is treated like none at all: the agent does not
    // expire, even ten years on.
    other.expiresAt = "next tuesday";
    EXPECT_FALSE(other.isExpired(expiry.addYears(10)));
    other.expiresAt.reset();
    EXPECT_FALSE(other.isExpired(expiry.addYears(10)));

    // Swapping in a dummy member keeps the commas valid, so the refusal comes from the missing
    // member and not from broken syntax.
    for (const char* missing : {"\"revoked\":false", "\"vaultIds\":[\"default\"]"}) {
        QByteArray json = QByteArray(full).replace(missing, "\"x\":0");
        EXPECT_FALSE(readOrNothing(&AgentSummary::fromJSON, json.constData())) << missing;
    }
    EXPECT_FALSE(
        readOrNothing(&AgentSummary::fromJSON, QByteArray(full).replace("[\"default\"]", "[1]").constData()));
}

TEST(Records, PagesPoliciesAndReplies) {
    EXPECT_EQ(readOrNothing(&SyncResponse::fromJSON, R"({"revision":12})"),
              SyncResponse(12, {}, {}, false, {}));
    EXPECT_FALSE(readOrNothing(&SyncResponse::fromJSON, R"({"items":[]})"));
    // Missing lists read as empty, but one bad row, here without a revision, refuses the whole
    // page.
    EXPECT_FALSE(readOrNothing(&SyncResponse::fromJSON, R"({"revision":1,"items":[{"id":"r"}]})"));

    EXPECT_EQ(readOrNothing(&SignupPolicy::fromJSON, R"({"registration":"invite","emailVerification":true})"),
              (SignupPolicy{RegistrationMode::invite, true}));
    for (const char* json :
         {R"({"registration":"open"})", R"({"registration":"Open","emailVerification":true})",
          R"({"registration":1,"emailVerification":true})"})
        EXPECT_FALSE(readOrNothing(&SignupPolicy::fromJSON, json)) << json;

    EXPECT_EQ(readOrNothing(&RegisterResponse::fromJSON, R"({"accountId":"a"})"),
              (RegisterResponse{"a", std::nullopt}));
    // An empty object differs from an absent one: it is present, with both flags false.
    EXPECT_EQ(readOrNothing(&RegisterResponse::fromJSON, R"({"accountId":"a","emailVerification":{}})"),
              (RegisterResponse{"a", RegisterResponse::EmailVerification{false, false}}));
    EXPECT_EQ(readOrNothing(&LoginResponse::fromJSON,
                            ("{\"token\":\"t\",\"account\":" + QByteArray(account) + "}").constData())
                  ->recoveryCodesRemaining,
              std::nullopt);
}

TEST(Records, WaitTimesInVerificationRepliesNeverFailAndStayWithinADay) {
    // Fractions round up here, so 0.2 gives 1 and 59.5 gives 60, and the result stays between 0
    // and 86400. A wrong type gives 0 and does not fail the read.
    const std::pair<const char*, qint64> challenge[] = {
        {"", 0},
        {R"(,"resendAfterSeconds":null)", 0},
        {R"(,"resendAfterSeconds":"30")", 0},
        {R"(,"resendAfterSeconds":0.2)", 1},
        {R"(,"resendAfterSeconds":59.5)", 60},
        {R"(,"resendAfterSeconds":-5)", 0},
        {R"(,"resendAfterSeconds":100000)", 86400},
        {R"(,"resendAfterSeconds":86399.5)", 86400},
        {R"(,"resendAfterSeconds":1e400)", 0},
    };
    for (const auto& [member, seconds] : challenge) {
        const QByteArray json = R"({"token":"t")" + QByteArray(member) + "}";
        const auto read = readOrNothing(&EmailVerificationChallenge::fromJSON, json.constData());
        // A number beyond the double range may be refused by the parser itself; the rest must read.
        if (!read && QByteArray(member).contains("e400"))
            continue;
        ASSERT_TRUE(read) << json.toStdString();
        EXPECT_EQ(read->resendAfterSeconds, seconds) << json.toStdString();
        EXPECT_EQ(read->email, "");
    }

    // Here fractions are cut off, so 12.9 gives 12, and unreadable values fall back to 60 and 900
    // seconds. Numbers out of range are clamped, not replaced: -1 becomes 0.
    const std::tuple<const char*, qint64, qint64> resend[] = {
        {"{}", 60, 900},
        {R"({"resendAfterSeconds":12.9})", 12, 900},
        {R"({"resendAfterSeconds":"12"})", 60, 900},
        {R"({"resendAfterSeconds":1000000000000,"expiresInSeconds":-1})", 86400, 0},
        {R"({"resendAfterSeconds":[],"expiresInSeconds":null})", 60, 900},
    };
    for (const auto& [json, after, expires] : resend)
        EXPECT_EQ(readOrNothing(&ResendVerificationResponse::fromJSON, json),
                  (ResendVerificationResponse{after, expires}))
            << json;
}

TEST(Records, AChallengeIsUsableOnlyWithA43CharacterUrlSafeToken) {
    const QString good = QString(42, 'a') + "_";
    EXPECT_TRUE((EmailVerificationChallenge{good, "", 0}.isUsable()));
    EXPECT_TRUE((EmailVerificationChallenge{QString(21, 'A') + "-" + QString(21, '9'), "", 0}.isUsable()));
    // The first three have the wrong length. The next three have 43 characters but end in one
    // outside the URL-safe alphabet. The last has 42 characters that take 43 bytes in UTF-8, so
    // counting bytes alone would let it pass.
    for (const QString& token : {QString(42, 'a'), QString(44, 'a'), QString(), QString(42, 'a') + "+",
                                 QString(42, 'a') + "/", QString(42, 'a') + "=", QString(41, 'a') + "é"})
        EXPECT_FALSE((EmailVerificationChallenge{token, "", 0}.isUsable())) << token.toStdString();
    EXPECT_EQ(DeviceTypes::fromRawValue("macos"), DeviceType::macos);
    EXPECT_EQ(DeviceTypes::fromRawValue("MacOS"), std::nullopt);
    EXPECT_EQ(RegistrationModes::fromRawValue("closed"), RegistrationMode::closed);
}
