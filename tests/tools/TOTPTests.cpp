/*
 * Checks time-based one-time codes from key text to digits. The helpers build settings, encode the
 * RFC seeds as keys and turn thrown errors into values, so that one table can hold both successes
 * and failures. The tests then cover code generation against the published vectors, the order in
 * which bad settings are reported, the parsing of bare keys and otpauth links, and the writing of
 * links that parse back to the same settings.
 */
#include "QuiventraKit/tools/TOTP.h"
#include "QuiventraKit/tools/TOTPError.h"

#include <gtest/gtest.h>
#include <variant>

using namespace quiventra;

namespace {

// Unpadded RFC 4648 Base32, to write the RFC seeds as keys.
QString base32(QByteArrayView bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    QString out;
    // Old bits are shifted out at the top and never cleared. That does no harm, because at most 12
    // low bits are still pending at any time and the mask with 31 picks out five of them.
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : bytes) {
        buffer = (buffer << 8) | static_cast<unsigned char>(c);
        bits += 8;
        // Takes five bits at a time from the top of the pending ones. The byte '1' is 00110001, so
        // 00110 gives G and three bits, 001, stay behind.
        while (bits >= 5) {
            bits -= 5;
            out.append(QLatin1Char(alphabet[(buffer >> bits) & 31]));
        }
    }
    // Leftover bits are filled up with zeros on the right: 001 becomes 00100, which is E, so a
    // lone '1' encodes as GE.
    if (bits > 0)
        out.append(QLatin1Char(alphabet[(buffer << (5 - bits)) & 31]));
    return out;
}

// The secret is stored exactly as given, with no normalising, so callers pass upper case Base32
// unless they want a failure. Passing {} for the algorithm value-initialises it and does not
// select the sha1 default argument; the tables below rely on both meaning the same.
OTPAuth settings(const QString& secret, TOTPAlgorithm algorithm = TOTPAlgorithm::sha1, int digits = 6,
                 int period = 30, std::optional<QString> issuer = {}, std::optional<QString> account = {}) {
    return {SecretBytes::copyOf(secret.toUtf8()),
            algorithm,
            digits,
            period,
            std::move(issuer),
            std::move(account)};
}

// The settings parsed from a text, or the error it failed with.
std::variant<OTPAuth, TOTPError::Code> parsed(QStringView text) {
    try {
        return TOTP::parse(text);
    } catch (const TOTPError& error) {
        // Only TOTPError becomes a value. Another exception type leaves this function and fails
        // the test that called it.
        return error.code();
    }
}

std::string describe(const std::variant<OTPAuth, TOTPError::Code>& result) {
    if (const auto* code = std::get_if<TOTPError::Code>(&result))
        return "error " + std::to_string(int(*code));
    const auto& a = std::get<OTPAuth>(result);
    return QStringLiteral("%1 %2 %3 %4 issuer=%5 account=%6")
        .arg(QString::fromUtf8(a.secret.view()), rawValue(a.algorithm))
        .arg(a.digits)
        .arg(a.period)
        .arg(a.issuer.value_or("<none>"), a.account.value_or("<none>"))
        .toStdString();
}

TOTPError::Code codeFailure(const OTPAuth& auth) {
    try {
        TOTP::code(auth, 0);
    } catch (const TOTPError& error) {
        return error.code();
    }
    // The value returned below could equal the code a caller expects, so the missing exception has
    // to be reported here.
    ADD_FAILURE() << "no TOTPError thrown";
    return {};
}

// Already in normal form, upper case without spaces or padding, so it can be compared directly
// with what the parser stores.
const QString key = QStringLiteral("JBFHX9CSUMMI2IFV");

} // namespace

TEST(TOTP, Rfc6238VectorsForEveryHash) {
    // Each hash has its own seed length, equal to its output size: 20, 32 and 64 bytes.
    const QString sha1 = base32("12345678901234567890");
    const QString sha256 = base32("12345678901234567890123456789012");
    const QString sha512 = base32("1234567890123456789012345678901234567890123456789012345678901234");
    const struct {
        // Needs 64 bits, as the last vector, 20000000000, does not fit in 32.
        qint64 time;
        const char *sha1, *sha256, *sha512;
    } vectors[] = {
        {59, "94287082", "46119246", "90693936"},         {1111111109, "07081804", "68084774", "25091201"},
        {1111111111, "14050471", "67062674", "99943326"}, {1234567890, "89005924", "91819424", "93441116"},
        {2000000000, "69279037", "90698825", "38618901"}, {20000000000, "65353130", "77737706", "47863826"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.time);
        // Codes are compared as text because leading zeros count, as in 07081804. Time 59 with the
        // default period of 30 falls in step 1.
        EXPECT_EQ(TOTP::code(settings(sha1, TOTPAlgorithm::sha1, 8), v.time).code, v.sha1);
        EXPECT_EQ(TOTP::code(settings(sha256, TOTPAlgorithm::sha256, 8), v.time).code, v.sha256);
        EXPECT_EQ(TOTP::code(settings(sha512, TOTPAlgorithm::sha512, 8), v.time).code, v.sha512);
    }
}

TEST(TOTP, Rfc4226VectorsAsOneSecondPeriods) {
    // With a period of one second the time is the counter itself. Counter 1 gives 287082, the last
    // six digits of the eight-digit code 94287082 above, since both come from the same seed and
    // step.
    const OTPAuth auth = settings(base32("12345678901234567890"), TOTPAlgorithm::sha1, 6, 1);
    const char* expected[] = {"755224", "287082", "359152", "969429", "338314",
                              "254676", "287922", "162583", "399871", "520489"};
    for (int counter = 0; counter < 10; ++counter)
        EXPECT_EQ(TOTP::code(auth, counter).code, expected[counter]) << counter;
}

TEST(TOTP, SecondsRemainingAndTimesBeforeTheEpoch) {
    const OTPAuth auth = settings(key);
    // Second 60 opens a step and 89 is its last second, so both share a code, with 30 and 1
    // seconds remaining. Second 90 starts the next step.
    EXPECT_EQ(TOTP::code(auth, 60), (TOTPCode{TOTP::code(auth, 89).code, 30, 30}));
    EXPECT_EQ(TOTP::code(auth, 89).secondsRemaining, 1);
    EXPECT_NE(TOTP::code(auth, 90).code, TOTP::code(auth, 89).code);
    // The whole result equals the one at time 0, remaining seconds included, although -12345 is
    // not a multiple of 30. Negative times are therefore clamped, not counted backwards.
    EXPECT_EQ(TOTP::code(auth, -12345), TOTP::code(auth, 0));
}

TEST(TOTP, CodeChecksDigitsThenPeriodThenTheStoredSecret) {
    // Digits and period are both wrong here, and the digits are reported. Two lines on, a bad
    // period is reported ahead of a bad secret.
    EXPECT_EQ(codeFailure(settings(key, TOTPAlgorithm::sha1, 9, 0)), TOTPError::Code::invalidDigits);
    EXPECT_EQ(codeFailure(settings(key, TOTPAlgorithm::sha1, 5)), TOTPError::Code::invalidDigits);
    EXPECT_EQ(codeFailure(settings(QStringLiteral("lower"), TOTPAlgorithm::sha1, 6, 0)),
              TOTPError::Code::invalidPeriod);
    // The stored secret is used as it stands, not normalised again.
    EXPECT_EQ(codeFailure(settings(key.toLower())), TOTPError::Code::invalidSecret);
}

TEST(TOTP, CodeOfAKeyTextAtADate) {
    const QString link =
        QStringLiteral("otpauth://totp/x?secret=") + base32("12345678901234567890") + "&digits=8";
    // The milliseconds are cut off: 59.9 seconds still counts as 59 and stays in step 1, where
    // rounding up to 60 would give the code of step 2.
    EXPECT_EQ(TOTP::code(link, QDateTime::fromMSecsSinceEpoch(59'900, Qt::UTC)).code, "94287082");
    // An invalid date is the caller's mistake and not a fault in the key, so it has an exception
    // type of its own.
    EXPECT_THROW(TOTP::code(link, QDateTime()), std::invalid_argument);
}

TEST(TOTP, ParsesKeysAndLinksOrFailsInStepOrder) {
    using C = TOTPError::Code;
    const OTPAuth plain = settings(key);
    // The failure rows often carry two mistakes to fix the order: type, secret, algorithm, digits,
    // period. MD5 with digits=9 reports the algorithm, for example. Digits run from 6 to 8 and
    // periods from 1 to 86400; a period too large for 64 bits is refused as well.
    const struct {
        QString text;
        std::variant<OTPAuth, TOTPError::Code> expected;
    } cases[] = {
        // Bare secrets, as sites print them.
        {QStringLiteral("  jbsw y3dp-ehpk 3pxp==\n"), plain.clone()},
        {QStringLiteral("A"), C::invalidSecret},
        {QStringLiteral("JBRUF4RFHVWA9RB8"), C::invalidSecret},
        {QStringLiteral("JBGHM7CQUGMR3WK6"), C::invalidSecret},
        {QStringLiteral("JBQTW2PLTVFD7EG4"), C::invalidSecret},
        {QStringLiteral("https://example.com/?secret=JBFHX9CSUMMI2IFV"), C::invalidSecret},
        {QStringLiteral("otpauth:totp?secret=JBFHX9CSUMMI2IFV"), C::invalidSecret},
        // Full links.
        {QStringLiteral("otpauth://totp/ACME%20Co:john@example.com?secret=jbakq3syrdoz7pza&issuer=ACME%20Co"
                        "&algorithm=SHA256&digits=8&period=60"),
         settings(key, TOTPAlgorithm::sha256, 8, 60, "ACME Co", "john@example.com")},
        {QStringLiteral("OTPAUTH://TOTP/Bob?SECRET=JBFHX9CSUMMI2IFV&ALGORITHM=SHA512"),
         settings(key, TOTPAlgorithm::sha512, 6, 30, {}, "Bob")},
        {QStringLiteral("otpauth://totp/x?secret=AAAA&secret=JBFHX9CSUMMI2IFV&secret"),
         settings(key, {}, 6, 30, {}, "x")},
        {QStringLiteral("otpauth://totp/x?algorithm=sha-256&secret=JBFHX9CSUMMI2IFV"),
         settings(key, TOTPAlgorithm::sha256, 6, 30, {}, "x")},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=&period=&algorithm="),
         settings(key, {}, 6, 30, {}, "x")},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=%2B7&period=86400"),
         settings(key, {}, 7, 86400, {}, "x")},
        // Labels.
        {QStringLiteral("otpauth://totp/Label%3A%20me?secret=JBFHX9CSUMMI2IFV&issuer=Query"),
         settings(key, {}, 6, 30, "Query", "me")},
        {QStringLiteral("otpauth://totp/%20A%09:%20b%20?secret=JBFHX9CSUMMI2IFV"),
         settings(key, {}, 6, 30, "A", "b")},
        {QStringLiteral("otpauth://totp/%20spaced%20?secret=JBFHX9CSUMMI2IFV"),
         settings(key, {}, 6, 30, {}, " spaced ")},
        {QStringLiteral("otpauth://totp/:acct?secret=JBFHX9CSUMMI2IFV"),
         settings(key, {}, 6, 30, {}, "acct")},
        {QStringLiteral("otpauth://totp/Only:?secret=JBFHX9CSUMMI2IFV"),
         settings(key, {}, 6, 30, "Only", {})},
        {QStringLiteral("otpauth://totp?secret=JBFHX9CSUMMI2IFV&issuer="), settings(key)},
        // Failures, the earliest step deciding.
        {QStringLiteral("otpauth://totp/a b?secret=JBFHX9CSUMMI2IFV"), C::invalidURI},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV%zz"), C::invalidURI},
        {QStringLiteral("otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV&counter=1"), C::unsupportedType},
        {QStringLiteral("otpauth://hotp/x?secret=1&digits=9"), C::unsupportedType},
        {QStringLiteral("otpauth://totp/x?issuer=A"), C::invalidSecret},
        {QStringLiteral("otpauth://totp/x?secret="), C::invalidSecret},
        {QStringLiteral("otpauth://totp/x?secret=JBSW1&algorithm=MD5"), C::invalidSecret},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=MD5&digits=9"),
         C::unsupportedAlgorithm},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=SHA_256"),
         C::unsupportedAlgorithm},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=9&period=0"), C::invalidDigits},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=5"), C::invalidDigits},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=six"), C::invalidDigits},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=%206"), C::invalidDigits},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=0"), C::invalidPeriod},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=86401"), C::invalidPeriod},
        {QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=99999999999999999999"),
         C::invalidPeriod},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto result = parsed(c.text);
        // Compared as text first for a readable message; the equality check below then covers the
        // values themselves.
        EXPECT_EQ(describe(result), describe(c.expected));
        EXPECT_TRUE(result == c.expected);
    }
}

TEST(TOTP, ParseOtpauthRefusesOtherSchemes) {
    EXPECT_THROW(TOTP::parseOtpauth(u"https://totp/x?secret=JBFHX9CSUMMI2IFV"), TOTPError);
    // This block would pass silently if nothing were thrown; the EXPECT_THROW above rules that
    // out. Unlike parse, this function does not try the text as a bare key.
    try {
        TOTP::parseOtpauth(u"https://totp/x?secret=JBFHX9CSUMMI2IFV");
    } catch (const TOTPError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("That is not a valid otpauth:// link."));
    }
}

TEST(TOTP, ErrorTexts) {
    using C = TOTPError::Code;
    EXPECT_EQ(TOTPError(C::invalidSecret).errorDescription(), "The authenticator key is not valid base32.");
    EXPECT_EQ(TOTPError(C::unsupportedType).errorDescription(),
              "Only time-based (TOTP) codes are supported.");
    EXPECT_EQ(TOTPError(C::unsupportedAlgorithm).errorDescription(),
              "The code uses an algorithm Quiventra does not support.");
    EXPECT_EQ(TOTPError(C::invalidDigits).errorDescription(), "Codes must have 6, 7 or 8 digits.");
    EXPECT_EQ(TOTPError(C::invalidPeriod).errorDescription(), "The code period is not valid.");
}

TEST(TOTP, UriCarriesOnlyWhatDiffersFromTheDefaultsAndReadsBack) {
    // SHA1, 6 digits and a period of 30 are left out, and an empty label still keeps its slash.
    EXPECT_EQ(TOTP::uri(settings(key)), QStringLiteral("otpauth://totp/?secret=JBFHX9CSUMMI2IFV"));
    EXPECT_EQ(TOTP::uri(settings(key, {}, 6, 30, "ACME", "me@example.com")),
              QStringLiteral("otpauth://totp/ACME:me@example.com?secret=JBFHX9CSUMMI2IFV&issuer=ACME"));
    EXPECT_EQ(
        TOTP::uri(settings(key, TOTPAlgorithm::sha512, 8, 60, {}, "me")),
        QStringLiteral("otpauth://totp/me?secret=JBFHX9CSUMMI2IFV&algorithm=SHA512&digits=8&period=60"));

    // Holds characters with a meaning of their own in links, such as &, =, +, #, / and %. Any of
    // them left unescaped could cut a value short or change it on the way back.
    const OTPAuth tricky = settings(key, TOTPAlgorithm::sha256, 7, 45, "A&B = C+D #1", "j\u00f6rg/100%?");
    const QString link = TOTP::uri(tricky);
    EXPECT_TRUE(TOTP::parse(link) == tricky) << link.toStdString();
}
