/*
 * Pins the envelope text that VaultCrypto::seal writes: v1. and then unpadded URL-safe Base64 of a
 * 24-byte nonce, the ciphertext and a 16-byte tag, with the label as associated data. Sealed text
 * is opened by libsodium directly as well as by VaultCrypto::open, and bad input must fail with
 * the expected CryptoError code. Further tests fix the label strings, on which opening depends
 * because a changed label no longer verifies, and check the wipe, comparison and random helpers.
 */
#include "CryptoTestSupport.h"

#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/model/Vault.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <sodium.h>

using namespace quiventra;
using Code = CryptoError::Code;

namespace {

const QByteArray keyBytes =
    QByteArray::fromHex("8f3a61c2d4e5b6a79801f2e3d4c5b6a7988796a5b4c3d2e1f0112233445566ff");
// 24 bytes, the nonce length of XChaCha20. Passing it to seal makes the start of the payload
// predictable.
const QByteArray fixedNonce = QByteArray::fromHex("101112131415161718191a1b1c1d1e1f2021222324252627");

// What libsodium itself makes of a payload, so the envelope is checked against the library, not against us.
std::optional<QByteArray> bareOpen(const QByteArray& payload, const QByteArray& ad) {
    // 40 is the nonce's 24 bytes plus the tag's 16, so the payload must hold at least that much.
    // The 46 bytes of the test below leave 6 for the plaintext.
    QByteArray plaintext(payload.size() - 40, '\0');
    // Gives the library a writable output address when the plaintext is empty.
    unsigned char spare;
    unsigned long long length = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(payload.constData());
    // The tag stays attached to the ciphertext, so both are passed together from offset 24, while
    // the nonce is read from the start of the payload. A nonzero result means that the tag does
    // not verify for this key and associated data.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plaintext.isEmpty() ? &spare : reinterpret_cast<unsigned char*>(plaintext.data()), &length,
            nullptr, in + 24, payload.size() - 24, reinterpret_cast<const unsigned char*>(ad.constData()),
            ad.size(), in, reinterpret_cast<const unsigned char*>(keyBytes.constData())) != 0)
        return std::nullopt;
    return plaintext;
}

// Passes no nonce, so seal picks one itself and two calls with the same input give different text.
QString sealText(const QByteArray& plaintext, const QString& ad) {
    return VaultCrypto::seal(bytesOf(keyBytes), plaintext, ad);
}

} // namespace

TEST(Envelope, IsThePrefixAndTheBase64OfNonceCiphertextAndTag) {
    const QString label = AD::item(QStringLiteral("b2f1"), QStringLiteral("work"));
    const QString envelope = VaultCrypto::seal(bytesOf(keyBytes), "secret", label, fixedNonce);
    ASSERT_TRUE(envelope.startsWith(QStringLiteral("v1.")));
    // Skips the three characters of the prefix, which are not Base64 text.
    const QByteArray payload = Base64URL::decode(QStringView(envelope).mid(3));
    EXPECT_EQ(payload.size(), 24 + 6 + 16);
    EXPECT_EQ(payload.left(24), fixedNonce);
    EXPECT_EQ(bareOpen(payload, label.toUtf8()), QByteArray("secret"));
    // The label was built with the vault id work, so this form without it is different associated
    // data and the tag check fails.
    EXPECT_EQ(bareOpen(payload, QByteArray("quiventra:item:b2f1")), std::nullopt);
}

TEST(Envelope, LengthFollowsThePlaintextLength) {
    for (int n : {0, 1, 2, 3, 4, 100, 2048}) {
        const QString envelope = sealText(QByteArray(n, 'a'), QStringLiteral("quiventra:vaultkey"));
        // Unpadded Base64 needs four characters for three bytes, rounded up, and the + 2 before
        // the division does the rounding. For n = 1 there are 41 bytes: (164 + 2) / 3 = 55, and
        // the prefix makes it 58.
        EXPECT_EQ(envelope.size(), 3 + (4 * (40 + n) + 2) / 3) << n;
        EXPECT_EQ(
            toByteArray(VaultCrypto::open(bytesOf(keyBytes), envelope, QStringLiteral("quiventra:vaultkey"))),
            QByteArray(n, 'a'));
    }
    // An empty plaintext still carries nonce and tag: 40 bytes become 54 characters, plus 3 for
    // the prefix.
    EXPECT_EQ(sealText({}, QString()).size(), 57);
}

TEST(Envelope, EverySealUsesAFreshNonce) {
    const QString first = sealText("same", QStringLiteral("l"));
    const QString second = sealText("same", QStringLiteral("l"));
    EXPECT_NE(first, second);
    // The nonces are compared by themselves, since repeating one under the same key would break
    // the secrecy that XChaCha20-Poly1305 gives.
    EXPECT_NE(Base64URL::decode(QStringView(first).mid(3)).left(24),
              Base64URL::decode(QStringView(second).mid(3)).left(24));
}

TEST(Envelope, SealRejectsBadKeysBeforeBadNonces) {
    const QByteArray shortNonce(23, 'n');
    // Key and nonce are both wrong here, so the reported code shows which check comes first.
    EXPECT_EQ(failureOf([&] { VaultCrypto::seal(SecretBytes(16), "x", u"l", shortNonce); }),
              Code::invalidKey);
    EXPECT_EQ(failureOf([&] { VaultCrypto::seal(SecretBytes(33), "x", u"l"); }), Code::invalidKey);
    EXPECT_EQ(failureOf([&] { VaultCrypto::seal(bytesOf(keyBytes), "x", u"l", shortNonce); }),
              Code::invalidNonce);
    EXPECT_EQ(failureOf([&] { VaultCrypto::seal(bytesOf(keyBytes), "x", u"l", QByteArray(25, 'n')); }),
              Code::invalidNonce);
}

TEST(Envelope, OpenReportsEachFaultAsItsOwnCase) {
    const QString label = QStringLiteral("quiventra:item:abc");
    const QString good = sealText("payload", label);
    const QString body = good.mid(3);
    // One byte short of a nonce and a tag. The Base64 is well formed, so the length alone has to
    // cause the refusal.
    const QString body39 = Base64URL::encode(QByteArray(39, 'z'));
    QString flipped = good;
    // Index 10 is the eighth character of the body, within the 32 that encode the nonce. Picking A
    // or B guarantees a change and keeps the text decodable, so the failure comes from the tag and
    // not from the format.
    flipped[10] = flipped[10] == u'A' ? u'B' : u'A';

    struct Case {
        const char* what;
        QByteArray key;
        QString envelope;
        QString ad;
        Code expected;
    };
    // The first row has two faults and must report the key, so the key length is checked before
    // the envelope is parsed. Rows with invalidEnvelope are wrong in form, while those with
    // decryptionFailed are well formed but do not verify.
    const Case cases[] = {
        {"short key, malformed envelope", QByteArray(16, 'k'), QStringLiteral("garbage"), label,
         Code::invalidKey},
        {"short key, good envelope", QByteArray(16, 'k'), good, label, Code::invalidKey},
        {"other prefix", keyBytes, QStringLiteral("v2.") + body, label, Code::invalidEnvelope},
        {"no prefix", keyBytes, body, label, Code::invalidEnvelope},
        {"upper-case prefix", keyBytes, QStringLiteral("V1.") + body, label, Code::invalidEnvelope},
        {"padding", keyBytes, good + QStringLiteral("="), label, Code::invalidEnvelope},
        {"standard alphabet", keyBytes, QStringLiteral("v1.+/") + body.mid(2), label, Code::invalidEnvelope},
        // Two digits replaced by one character whose UTF-8 is two bytes: the same length of bytes.
        {"non-ASCII in the body", keyBytes, QStringLiteral("v1.") + body.left(4) + QChar(0xe9) + body.mid(6),
         label, Code::invalidEnvelope},
        {"empty body", keyBytes, QStringLiteral("v1."), label, Code::invalidEnvelope},
        {"39-byte payload", keyBytes, QStringLiteral("v1.") + body39, label, Code::invalidEnvelope},
        {"40 bytes that do not verify", keyBytes,
         QStringLiteral("v1.") + Base64URL::encode(QByteArray(40, 'z')), label, Code::decryptionFailed},
        {"wrong key", QByteArray(32, 'k'), good, label, Code::decryptionFailed},
        {"item label with a vault id", keyBytes, good, AD::item(u"abc", QStringLiteral("work")),
         Code::decryptionFailed},
        {"empty label", keyBytes, good, QString(), Code::decryptionFailed},
        {"changed byte", keyBytes, flipped, label, Code::decryptionFailed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf([&] { VaultCrypto::open(bytesOf(c.key), c.envelope, c.ad); }), c.expected)
            << c.what;
        // The envelope in ASCII, as the cache holds it, goes through the body and then its opening.
        const QByteArray ascii = c.envelope.toUtf8();
        EXPECT_EQ(failureOf([&] { VaultCrypto::open(bytesOf(c.key), QByteArrayView(ascii), c.ad); }),
                  c.expected)
            << c.what << " in ASCII";
    }
    EXPECT_EQ(toByteArray(VaultCrypto::open(bytesOf(keyBytes), good, label)), QByteArray("payload"));
    const QByteArray ascii = good.toUtf8();
    // Opening in steps: envelopeBodySize gives the room needed, decodeEnvelopeBody fills it and
    // openBody decrypts it. The buffer starts uninitialised, so its bytes mean nothing until the
    // decoder has returned true, which is why that step is an ASSERT.
    QByteArray decoded(VaultCrypto::envelopeBodySize(ascii), Qt::Uninitialized);
    ASSERT_TRUE(VaultCrypto::decodeEnvelopeBody(ascii, decoded.data()));
    EXPECT_EQ(toByteArray(VaultCrypto::openBody(bytesOf(keyBytes), decoded, label.toUtf8())),
              QByteArray("payload"));
    // A wrong prefix gives -1, so a caller has to test the size before allocating with it.
    EXPECT_EQ(VaultCrypto::envelopeBodySize("v2." + body.toUtf8()), -1);
}

TEST(Labels, HaveTheirFixedFormsAndKeepTheDefaultVaultShort) {
    const std::optional<QString> none;
    // A vault id goes between the kind and the item or folder id unless it is absent or exactly
    // default. The comparison is case-sensitive, an empty id still counts as given and leaves a
    // double colon, and a colon inside an id is not escaped. Changing a form would stop envelopes
    // sealed under the old one from opening.
    const std::pair<QString, const char*> cases[] = {
        {AD::vaultKey.toString(), "quiventra:vaultkey"},
        {Vault::defaultID(), "default"},
        {AD::vault(u"v1"), "quiventra:vault:v1"},
        {AD::vaultMeta(u"v1"), "quiventra:vaultmeta:v1"},
        {AD::item(u"i1"), "quiventra:item:i1"},
        {AD::item(u"i1", none), "quiventra:item:i1"},
        {AD::item(u"i1", QStringLiteral("default")), "quiventra:item:i1"},
        {AD::item(u"i1", QStringLiteral("Default")), "quiventra:item:Default:i1"},
        {AD::item(u"i1", QString()), "quiventra:item::i1"},
        {AD::item(u"i1", QStringLiteral("v:2")), "quiventra:item:v:2:i1"},
        {AD::folder(u"f1"), "quiventra:folder:f1"},
        {AD::folder(u"f1", none), "quiventra:folder:f1"},
        {AD::folder(u"f1", QStringLiteral("default")), "quiventra:folder:f1"},
        {AD::folder(u"f1", QStringLiteral("v2")), "quiventra:folder:v2:f1"},
        {AD::vault(QString::fromUtf16(u"\u00e9")), "quiventra:vault:\xc3\xa9"},
    };
    for (const auto& [label, expected] : cases)
        EXPECT_EQ(label.toUtf8(), QByteArray(expected));
}

TEST(Helpers, WipeCompareAndRandom) {
    SecretBytes secret = bytesOf("key material");
    VaultCrypto::wipe(secret);
    EXPECT_TRUE(secret.isEmpty());
    QByteArray plain("abc");
    VaultCrypto::wipe(plain);
    EXPECT_TRUE(plain.isEmpty());
    QByteArray empty;
    VaultCrypto::wipe(empty);
    EXPECT_TRUE(empty.isEmpty());

    // Two empty inputs are equal, and inputs of different length compare as unequal rather than
    // breaking a precondition.
    EXPECT_TRUE(VaultCrypto::constantTimeEquals({}, {}));
    EXPECT_TRUE(VaultCrypto::constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(VaultCrypto::constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(VaultCrypto::constantTimeEquals("abc", "abcd"));
    EXPECT_FALSE(VaultCrypto::constantTimeEquals("", "a"));

    EXPECT_EQ(VaultCrypto::randomSalt().size(), 16);
    EXPECT_EQ(VaultCrypto::generateVaultKey().size(), 32);
    EXPECT_EQ(VaultCrypto::randomBytes(0).size(), 0);
    EXPECT_EQ(VaultCrypto::randomBytes(7).size(), 7);
    EXPECT_NE(toByteArray(VaultCrypto::generateVaultKey()), toByteArray(VaultCrypto::generateVaultKey()));
    // No value lies below a bound of 0, so it gives 0, just as a bound of 1 does.
    EXPECT_EQ(VaultCrypto::randomUniform(0), 0u);
    EXPECT_EQ(VaultCrypto::randomUniform(1), 0u);
    bool seen[3] = {};
    // With a uniform generator, the chance that 200 draws miss one of the three values is about 3
    // × (2/3)^200, near 10^-35, so the test does not fail by bad luck.
    for (int i = 0; i < 200; ++i) {
        const quint32 value = VaultCrypto::randomUniform(3);
        // ASSERT stops the test here, because the value indexes seen next and a 3 would write past
        // its end.
        ASSERT_LT(value, 3u);
        seen[value] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}
