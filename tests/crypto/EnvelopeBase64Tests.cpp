/*
 * Checks EnvelopeBase64 against Base64URL, which serves as the reference both for what is written
 * and for what is refused. Pseudo-random byte strings go out through the encoders and back, and a
 * table of short texts runs through both decoders, whose verdicts must agree. The two refuse in
 * different ways, one by throwing CryptoError and the other by an empty optional or false, so
 * strictDecode turns the throw into an empty optional before the comparison.
 */
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/EnvelopeBase64.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace quiventra;

namespace {

// What the constant-time decoder makes of a text: the bytes, or nothing when it refuses it.
std::optional<QByteArray> strictDecode(const QString& text) {
    try {
        return Base64URL::decode(text);
    } catch (const CryptoError&) {
        return std::nullopt;
    }
}

} // namespace

TEST(EnvelopeBase64, WritesAfterItsPrefixAndReadsWhatBase64URLWritesAtEveryLength) {
    // The fixed seed repeats the same bytes in each run, so a failing length can be reproduced.
    std::mt19937 random(3);
    for (int length = 0; length < 70; ++length) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random());
        const QString text = Base64URL::encode(bytes);
        EXPECT_EQ(EnvelopeBase64::encode(u"v1.", bytes), QStringLiteral("v1.") + text) << "length " << length;
        EXPECT_EQ(EnvelopeBase64::decode(text), bytes) << "length " << length;
    }
}

TEST(EnvelopeBase64, RefusesExactlyWhatTheConstantTimeDecoderRefuses) {
    // Several pairs differ in the bits left over after the last whole byte: AA leaves 0000 but AB
    // leaves 0001, QUI leaves 00 but QUJ leaves 01.
    const QStringList texts{"",      "A",     "AA",    "AB",     "AAA",    "AAB",  "AAAA", "QUJD",
                            "QUJD=", "QUI=",  "QUI",   "QUJ",    "QU+D",   "QU/D", "QU-D", "QU_D",
                            "QU D",  "QU\nD", "QUJDR", "QUJDRA", "QUJDRB", "____", "----", "QUJ*"};
    for (const QString& text : texts) {
        const std::optional<QByteArray> expected = strictDecode(text);
        EXPECT_EQ(EnvelopeBase64::decode(text), expected) << text.toStdString();
        // The text in ASCII, decoded into room of the size its length gives.
        const QByteArray ascii = text.toLatin1();
        const qsizetype size = EnvelopeBase64::decodedSize(ascii.size());
        // The clamp keeps a negative size, given for an impossible length, from reaching the
        // QByteArray constructor.
        QByteArray into(std::max<qsizetype>(size, 0), Qt::Uninitialized);
        const bool decoded = EnvelopeBase64::decode(QByteArrayView(ascii), into.data());
        EXPECT_EQ(decoded ? std::optional<QByteArray>(into) : std::nullopt, expected) << text.toStdString();
    }
}

TEST(EnvelopeBase64, RefusesEveryCharacterOutsideTheAlphabetIncludingNonASCII) {
    // U+0141 has the low byte 0x41, which is the letter A, so a decoder that narrowed characters
    // to eight bits would wrongly accept it.
    for (const QString& text :
         {QStringLiteral("QUJ\u00E9"), QStringLiteral("\u00E9\u00E9"), QStringLiteral("QUJD\u0141UJD"),
          QString(QChar(0x0141)) + "AAA", QStringLiteral("QUJ") + QChar(u'\0')})
        EXPECT_EQ(EnvelopeBase64::decode(text), std::nullopt) << text.toStdString();
}
