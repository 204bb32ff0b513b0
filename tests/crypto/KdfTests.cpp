/*
 * Checks how VaultCrypto turns a password into a master key, and a master key into two subkeys,
 * against direct libsodium calls on the same input. The settings are validated first and the salt
 * length second, and then Argon2id runs over the UTF-8 of the composed password. The background
 * variant must give the same key and the same error codes as the direct one.
 */
#include "CryptoTestSupport.h"

#include "QuiventraKit/crypto/VaultCrypto.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>
#include <sodium.h>

using namespace quiventra;
using Code = CryptoError::Code;

namespace {

const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

// Argon2id exactly as libsodium computes it, for the bytes we expect the password to become.
QByteArray bareArgon2id(const QByteArray& passwordUtf8, const QByteArray& salt, const KdfParams& kdf) {
    QByteArray out(32, '\0');
    // memlimit counts bytes, so the default 67108864 is 64 MiB. The call returns nonzero when it
    // cannot get that memory, and the expectation keeps such a failure from passing as a key of
    // zeros.
    EXPECT_EQ(crypto_pwhash(reinterpret_cast<unsigned char*>(out.data()), 32, passwordUtf8.constData(),
                            passwordUtf8.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
                            kdf.opslimit, kdf.memlimit, crypto_pwhash_ALG_ARGON2ID13),
              0);
    return out;
}

QByteArray derive(const QString& password) {
    return toByteArray(VaultCrypto::deriveMasterKey(password, salt, KdfParams::defaults()));
}

} // namespace

TEST(KdfSettings, AreCheckedAlgorithmFirstThenFloorThenCeiling) {
    struct Case {
        const char* alg;
        qint64 opslimit;
        qint64 memlimit;
        std::optional<Code> expected;
    };
    // Both ranges are inclusive: 3 to 64 passes and 67108864 to 1073741824 bytes, that is 64 MiB
    // to 1 GiB. One step below gives kdfDowngrade and one step above gives unsupportedKdf, so
    // settings that are too weak can be told from ones that are too costly.
    const Case cases[] = {
        {"argon2id13", 3, 67108864, std::nullopt},
        {"argon2id13", 64, 1073741824, std::nullopt},
        {"argon2id13", 2, 67108864, Code::kdfDowngrade},
        {"argon2id13", 3, 67108863, Code::kdfDowngrade},
        {"argon2id13", 65, 67108864, Code::unsupportedKdf},
        {"argon2id13", 3, 1073741825, Code::unsupportedKdf},
        {"argon2id13", 2, 2147483648, Code::kdfDowngrade}, // floor before ceiling
        {"argon2id13", 0, 0, Code::kdfDowngrade},
        {"argon2i13", 3, 67108864, Code::unsupportedKdf},
        {"Argon2id13", 3, 67108864, Code::unsupportedKdf},
        {"", 2, 1, Code::unsupportedKdf}, // the algorithm decides whatever the numbers
    };
    for (const Case& c : cases) {
        const KdfParams kdf{QString::fromLatin1(c.alg), c.opslimit, c.memlimit};
        // A call that does not throw compares as an empty optional, which the two accepted rows
        // expect.
        EXPECT_EQ(failureOf([&] { VaultCrypto::assertKdfAllowed(kdf); }), c.expected)
            << c.alg << " " << c.opslimit << " " << c.memlimit;
    }
    EXPECT_EQ(KdfParams::defaults(), (KdfParams{QStringLiteral("argon2id13"), 3, 67108864}));
}

TEST(MasterKey, RejectsSaltsOfOtherLengthsAfterTheSettings) {
    // Two passes lie below the floor of 3. Combined with a bad salt this makes two faults, and the
    // code reported shows that the settings are checked first.
    const KdfParams weak{QStringLiteral("argon2id13"), 2, 67108864};
    for (int length : {0, 15, 17}) {
        const QByteArray badSalt(length, 'x');
        EXPECT_EQ(failureOf([&] {
                      VaultCrypto::deriveMasterKey(QStringLiteral("pw"), badSalt, KdfParams::defaults());
                  }),
                  Code::invalidSalt);
        EXPECT_EQ(failureOf([&] { VaultCrypto::deriveMasterKey(QStringLiteral("pw"), badSalt, weak); }),
                  Code::kdfDowngrade);
    }
}

TEST(MasterKey, IsArgon2idOfTheComposedUtf8Password) {
    // The same text in two Unicode forms, for example é as U+00E9 or as e followed by U+0301.
    // Their UTF-8 differs, so without composing first, one password entered through two input
    // systems could give two keys.
    const QString composed = QString::fromUtf16(u"caf\u00e9 \u00c5ngstr\u00f6m");
    const QString decomposed = QString::fromUtf16(u"cafe\u0301 A\u030angstro\u0308m");
    ASSERT_NE(composed, decomposed);

    const QByteArray expected = bareArgon2id(composed.toUtf8(), salt, KdfParams::defaults());
    EXPECT_EQ(derive(composed), expected);
    EXPECT_EQ(derive(decomposed), expected);
    // Nothing but normalisation: surrounding spaces are part of the password.
    EXPECT_NE(derive(QStringLiteral(" ") + composed), expected);
    EXPECT_NE(derive(composed + QStringLiteral(" ")), expected);
    // A null password is not refused but hashed as zero bytes.
    EXPECT_EQ(derive(QString()), bareArgon2id(QByteArray(), salt, KdfParams::defaults()));
}

TEST(MasterKey, UsesTheGivenSettings) {
    // Four passes instead of the default three, so a derivation that ignored its argument would
    // give a different key.
    const KdfParams stronger{QStringLiteral("argon2id13"), 4, 67108864};
    EXPECT_EQ(toByteArray(VaultCrypto::deriveMasterKey(QStringLiteral("pw"), salt, stronger)),
              bareArgon2id("pw", salt, stronger));
}

TEST(MasterKey, InBackgroundGivesTheSameKeyAndTheSameErrors) {
    // QCoreApplication keeps a reference to argc, so argc is a named local declared first and
    // outlives it.
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    SecretBytes key = awaitTask(
        VaultCrypto::deriveMasterKeyInBackground(QStringLiteral("pw"), salt, KdfParams::defaults()));
    EXPECT_EQ(toByteArray(key), bareArgon2id("pw", salt, KdfParams::defaults()));

    // 1024 bytes is far below the memory floor. The error has to travel out of the background task
    // through the await with its code intact.
    const KdfParams weak{QStringLiteral("argon2id13"), 3, 1024};
    EXPECT_EQ(failureOf([&] {
                  awaitTask(VaultCrypto::deriveMasterKeyInBackground(QStringLiteral("pw"), salt, weak));
              }),
              Code::kdfDowngrade);
    EXPECT_EQ(failureOf([&] {
                  awaitTask(VaultCrypto::deriveMasterKeyInBackground(QStringLiteral("pw"), "short",
                                                                     KdfParams::defaults()));
              }),
              Code::invalidSalt);
}

TEST(Subkeys, AreTheKdfSubkeysOneAndTwoOfTheMasterKey) {
    const QByteArray master =
        QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100f0e0d0c0b0a090807060504030201000");
    // The id and the 8-byte context select the subkey. Swapping the ids or altering the context
    // would yield other keys from the same master, and nothing made with the old ones would match.
    auto bare = [&](quint64 id) {
        QByteArray out(32, '\0');
        crypto_kdf_derive_from_key(reinterpret_cast<unsigned char*>(out.data()), 32, id, "Quivtra1",
                                   reinterpret_cast<const unsigned char*>(master.constData()));
        return out;
    };
    const VaultCrypto::Subkeys keys = VaultCrypto::deriveSubkeys(bytesOf(master));
    EXPECT_EQ(toByteArray(keys.authKey), bare(1));
    EXPECT_EQ(toByteArray(keys.kek), bare(2));
    EXPECT_NE(toByteArray(keys.authKey), toByteArray(keys.kek));
    EXPECT_NE(toByteArray(keys.authKey), master);
    EXPECT_NE(toByteArray(keys.kek), master);

    // crypto_kdf_derive_from_key takes no key length and reads 32 bytes regardless, so other
    // lengths must be refused before it is called.
    for (int length : {0, 31, 33})
        EXPECT_EQ(failureOf([&] { VaultCrypto::deriveSubkeys(SecretBytes(length)); }), Code::invalidKey);
}
