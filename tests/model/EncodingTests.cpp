#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/model/Base64URL.h"
#include "QuiventraKit/model/Hex.h"

#include <gtest/gtest.h>

using namespace quiventra;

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

TEST(Hex, EncodesLowerCaseAndDecodesEitherCase) {
    EXPECT_EQ(Hex::encode(QByteArray::fromHex("000fff")), QStringLiteral("000fff"));
    EXPECT_EQ(Hex::decode(u"000FFF"), QByteArray::fromHex("000fff"));
    EXPECT_EQ(Hex::decode(u"000fff"), QByteArray::fromHex("000fff"));
    EXPECT_EQ(Hex::decode(u""), QByteArray());
    for (const char16_t* text : {u"0", u"000ff", u"0g", u" 0", u"é0"})
        EXPECT_TRUE(rejects(text, Hex::decode)) << QString::fromUtf16(text).toStdString();
}
