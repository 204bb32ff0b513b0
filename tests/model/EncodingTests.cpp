/*
 * Checks the Base64URL and Hex decoders from both sides: what they turn into bytes and what they
 * refuse. The Base64URL tests insist that a byte string has a single accepted spelling, first with
 * chosen texts and then by trying all two-character ones. Hex is looser and takes either case,
 * though it writes lower case.
 */
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/Hex.h"

#include <gtest/gtest.h>

using namespace quiventra;
using namespace Qt::StringLiterals;

namespace {

// True only for the invalidEncoding error. Accepted text and other CryptoError codes give false,
// and an exception of another type escapes and fails the test.
bool rejects(QStringView text, QByteArray (*decode)(QStringView)) {
    try {
        decode(text);
        return false;
    } catch (const CryptoError& error) {
        return error.code() == CryptoError::Code::invalidEncoding;
    }
}

} // namespace

TEST(Base64URL, EncodesWithTheUrlSafeAlphabetAndNoPadding) {
    // The bits of FB FF split into 62, 63 and a padded 60, which are "-", "_" and "8", so both
    // characters special to this alphabet appear.
    EXPECT_EQ(Base64URL::encode(QByteArray::fromHex("fbff")), QStringLiteral("-_8"));
    EXPECT_EQ(Base64URL::decode(u"-_8"), QByteArray::fromHex("fbff"));
    EXPECT_EQ(Base64URL::encode({}), QString());
    EXPECT_EQ(Base64URL::decode(u""), QByteArray());
}

TEST(Base64URL, RejectsEveryTextThatIsNotTheCanonicalEncoding) {
    // "AB" is refused because B is 1, which sets bits beyond the single byte; "A" and "AAAAA"
    // leave a lone character that cannot hold a byte.
    for (const char16_t* text : {u"-_8=", u"+/8", u"A", u"-_ 8", u"-_\n8", u"AB", u"AAAAA"})
        EXPECT_TRUE(rejects(text, Base64URL::decode)) << QString::fromUtf16(text).toStdString();
    // A, Q, g and w stand for 0, 16, 32 and 48, whose low four bits are zero, so nothing is left
    // over.
    for (const char16_t* text : {u"AA", u"AQ", u"Ag", u"Aw"})
        EXPECT_FALSE(rejects(text, Base64URL::decode)) << QString::fromUtf16(text).toStdString();
}

TEST(Base64URL, RefusesEveryCharacterOutsideItsAlphabet) {
    // Each would decode to bytes if its UTF-8 were handed to libsodium as it is ("éé" to FF FF FF).
    const QString texts[] = {u"éé"_s,           u"AAé"_s,         u"\u00ff\u00ffAA"_s, u"AA\u0080A"_s,
                             u"\uff21\uff21"_s, u"A\U0001F600"_s, QString(u"AB\0A"_s)};
    for (const QString& text : texts)
        EXPECT_TRUE(rejects(text, Base64URL::decode)) << text.toStdString();
}

TEST(Base64URL, AcceptsExactlyOneTextForEachByteString) {
    const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"_s;
    // Of all two-character texts of the alphabet, those accepted encode back to themselves, and every
    // byte has one.
    int accepted = 0;
    for (const QChar first : alphabet) {
        for (const QChar second : alphabet) {
            const QString text = QString(first) + second;
            if (rejects(text, Base64URL::decode))
                continue;
            EXPECT_EQ(Base64URL::encode(Base64URL::decode(text)), text);
            ++accepted;
        }
    }
    // Two characters carry 12 bits and a byte needs 8, so 4 of the 64 second characters fit each
    // first one: 64 * 4 = 256. As each text encodes back to itself, no two share a byte.
    EXPECT_EQ(accepted, 256);
    // Any other code point of the first 384, in either place, is refused.
    for (char16_t c = 0; c < 0x180; ++c) {
        if (alphabet.contains(QChar(c)))
            continue;
        // "AA" is valid, so with "A" as the partner a refusal must be due to the other character.
        for (const QString& text : {QString(QChar(c)) + u'A', QString(u'A') + QChar(c)})
            EXPECT_TRUE(rejects(text, Base64URL::decode)) << int(c);
    }
}

TEST(Hex, EncodesLowerCaseAndDecodesEitherCase) {
    EXPECT_EQ(Hex::encode(QByteArray::fromHex("000fff")), QStringLiteral("000fff"));
    EXPECT_EQ(Hex::decode(u"000FFF"), QByteArray::fromHex("000fff"));
    EXPECT_EQ(Hex::decode(u"000fff"), QByteArray::fromHex("000fff"));
    EXPECT_EQ(Hex::decode(u""), QByteArray());
    // Odd lengths, a letter past f, a space and a non-ASCII letter are all refused.
    for (const char16_t* text : {u"0", u"000ff", u"0g", u" 0", u"é0"})
        EXPECT_TRUE(rejects(text, Hex::decode)) << QString::fromUtf16(text).toStdString();
}
