#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/model/Base64URL.h"
#include "QuiventraKit/model/Hex.h"

#include <gtest/gtest.h>

using namespace quiventra;
using namespace Qt::StringLiterals;

namespace {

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
    EXPECT_EQ(Base64URL::encode(QByteArray::fromHex("fbff")), QStringLiteral("-_8"));
    EXPECT_EQ(Base64URL::decode(u"-_8"), QByteArray::fromHex("fbff"));
    EXPECT_EQ(Base64URL::encode({}), QString());
    EXPECT_EQ(Base64URL::decode(u""), QByteArray());
}

TEST(Base64URL, RejectsEveryTextThatIsNotTheCanonicalEncoding) {
    for (const char16_t* text : {u"-_8=", u"+/8", u"A", u"-_ 8", u"-_\n8", u"AB", u"AAAAA"})
        EXPECT_TRUE(rejects(text, Base64URL::decode)) << QString::fromUtf16(text).toStdString();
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
    // Every two-character text over the first 384 code points: whatever is accepted encodes back to
    // itself, and every byte has its text among them.
    int accepted = 0;
    for (char16_t first = 0; first < 0x180; ++first) {
        for (char16_t second = 0; second < 0x180; ++second) {
            const char16_t pair[] = {first, second};
            const QStringView text(pair, 2);
            if (rejects(text, Base64URL::decode))
                continue;
            EXPECT_EQ(Base64URL::encode(Base64URL::decode(text)), text.toString());
            ++accepted;
        }
    }
    EXPECT_EQ(accepted, 256);
}

TEST(Hex, EncodesLowerCaseAndDecodesEitherCase) {
    EXPECT_EQ(Hex::encode(QByteArray::fromHex("000fff")), QStringLiteral("000fff"));
    EXPECT_EQ(Hex::decode(u"000FFF"), QByteArray::fromHex("000fff"));
    EXPECT_EQ(Hex::decode(u"000fff"), QByteArray::fromHex("000fff"));
    EXPECT_EQ(Hex::decode(u""), QByteArray());
    for (const char16_t* text : {u"0", u"000ff", u"0g", u" 0", u"é0"})
        EXPECT_TRUE(rejects(text, Hex::decode)) << QString::fromUtf16(text).toStdString();
}
