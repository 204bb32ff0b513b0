/*
 * Checks how a vault key is sealed into a record file under an enclave key, and when record and
 * key are kept or given up. The first tests cover the file name, the strict decoding and the error
 * map on their own. The fixture then drives a whole store over an in-memory enclave and owner,
 * storing, altering the file or the enclave behind the store's back, and retrieving. Throughout, a
 * record that can never open again is deleted and reported as notFound, while a failed prompt or
 * an unreadable file leaves it in place. Key and prompt counts show side effects that the returned
 * values do not.
 */
#include "QuiventraKit/crypto/P256.h"
#include "QuiventraKit/model/json/JSONValue.h"
#include "QuiventraKit/security/BiometricKeyStores.h"
#include "QuiventraKit/security/MemoryLocalAuthentication.h"
#include "QuiventraKit/security/MemorySecureEnclave.h"
#include "QuiventraKit/security/SecureEnclaveBiometricKeyStore.h"
#include "QuiventraKit/security/SecureEnclaveRecord.h"
#include "tests/security/BiometricKeyStoreChecks.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FailureCode.h"
#include "tests/support/TestKeys.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

using namespace quiventra;
using quiventra::test::awaitTask;
using quiventra::test::failureCode;
using quiventra::test::retrieveError;
using Code = BiometricKeyError::Code;

using quiventra::test::keyOf;

namespace {

// A file that cannot be opened comes back as empty bytes, just like an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT returns only from this function; the calling test is marked failed but goes on.
// The file is flushed and closed when it leaves scope, so callers can read it back at once.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(SecureEnclaveRecordTest, FileNamePerAccount) {
    // The hex digits are the first 16 of the 32 bytes of SHA-256("abc"). A change to this naming
    // would leave records already on disk under names that are no longer looked up.
    EXPECT_EQ(SecureEnclaveRecord::fileName("abc"), "biometric-ba7816bf8f01cfea414140de5dae2223.json");
    EXPECT_NE(SecureEnclaveRecord::fileName("Alice"), SecureEnclaveRecord::fileName("alice"));
}

TEST(SecureEnclaveRecordTest, DecodesOnlyCompleteRecords) {
    // Field order is free, the unknown "x" is ignored, and the JSON escape \/ is a plain slash. So
    // enclaveKey is the base64 text a/8=, whose digits 26, 63 and 60 give the bytes 6b ff, and
    // BA== gives the single byte 04.
    const auto decoded = SecureEnclaveRecord::decode(
        R"({"sealedVaultKey":"AAAA","x":1,"v":1,"ephemeralPublicKey":"BA==","enclaveKey":"a\/8="})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->enclaveKey, QByteArray("\x6b\xff", 2));
    EXPECT_EQ(decoded->ephemeralPublicKey, QByteArray("\x04", 1));

    // Besides missing fields and wrong JSON types, the last two show that base64 is read strictly:
    // "AA" lacks its padding and "A-_A" uses the URL-safe alphabet.
    const char* broken[] = {
        "not json",
        "[1]",
        R"({"v":1,"enclaveKey":"AA==","ephemeralPublicKey":"AA=="})",
        R"({"v":"1","enclaveKey":"AA==","ephemeralPublicKey":"AA==","sealedVaultKey":"AA=="})",
        R"({"v":1,"enclaveKey":7,"ephemeralPublicKey":"AA==","sealedVaultKey":"AA=="})",
        R"({"v":1,"enclaveKey":"AA","ephemeralPublicKey":"AA==","sealedVaultKey":"AA=="})",
        R"({"v":1,"enclaveKey":"A-_A","ephemeralPublicKey":"AA==","sealedVaultKey":"AA=="})",
    };
    for (const char* text : broken)
        EXPECT_FALSE(SecureEnclaveRecord::decode(text)) << text;
}

TEST(SecureEnclaveBiometricKeyStoreTest, ErrorMap) {
    using Domain = SecureEnclaveError::Domain;
    // Codes are looked up together with their domain. The groups matter beyond the message: in the
    // store tests below, notFound goes with a record that is given up, while biometryUnavailable
    // for an unreadable file leaves it there.
    const std::tuple<Domain, int, Code> cases[] = {
        {Domain::localAuthentication, -2, Code::cancelled},
        {Domain::localAuthentication, -3, Code::cancelled},
        {Domain::localAuthentication, -4, Code::cancelled},
        {Domain::localAuthentication, -9, Code::cancelled},
        {Domain::localAuthentication, -1004, Code::cancelled},
        {Domain::localAuthentication, -5, Code::biometryUnavailable},
        {Domain::localAuthentication, -6, Code::biometryUnavailable},
        {Domain::localAuthentication, -8, Code::biometryUnavailable},
        {Domain::localAuthentication, -1, Code::authenticationFailed},
        {Domain::localAuthentication, -7, Code::notFound},
        {Domain::localAuthentication, -10, Code::notFound},
        {Domain::osStatus, -25308, Code::biometryUnavailable},
        {Domain::osStatus, -25291, Code::biometryUnavailable},
        {Domain::osStatus, -128, Code::cancelled},
        {Domain::osStatus, -25300, Code::notFound},
        {Domain::osStatus, -34018, Code::notFound},
        {Domain::other, 0, Code::notFound},
    };
    for (const auto& [domain, code, expected] : cases)
        EXPECT_EQ(SecureEnclaveBiometricKeyStore::errorFor(SecureEnclaveError(domain, code)).code(), expected)
            << code;
}

// Members are built in declaration order, and each uses earlier ones: directory needs base,
// enclave needs owner, and store needs all but base directly. Enclave and store share one owner,
// so its prompt count covers both. The directory does not exist at first; the first store call has
// to make it.
class SecureEnclaveStoreTest : public ::testing::Test {
protected:
    QTemporaryDir base;
    QString directory = base.filePath("data/Quiventra");
    std::shared_ptr<MemoryLocalAuthentication> owner = std::make_shared<MemoryLocalAuthentication>();
    std::shared_ptr<MemorySecureEnclave> enclave = std::make_shared<MemorySecureEnclave>(owner);
    SecureEnclaveBiometricKeyStore store{directory, enclave, owner};
};

// Opens a record the way any correct implementation must: ECDH of the enclave key with the
// ephemeral key, HKDF-SHA256 (RFC 5869, written out with HMAC here) salted with the ephemeral
// public key, info prefix + account, then ChaCha20-Poly1305 (libsodium) with the account as AAD.
QByteArray openIndependently(const MemorySecureEnclave& enclave, const SecureEnclaveRecord& record,
                             const QString& account) {
    const SecretBytes der = enclave.privateKeyDer(record.enclaveKey);
    if (der.isEmpty())
        return {};
    const auto privateKey = P256::privateKeyFrom(der);
    const SecretBytes shared = P256::sharedSecret(privateKey, P256::publicKeyFrom(record.ephemeralPublicKey));

    // The extract step of HKDF. The hash function takes the message first and the key second, so
    // the shared secret is the message and the ephemeral public key, as salt, is the HMAC key.
    const QByteArray prk = QMessageAuthenticationCode::hash(
        shared.view().toByteArray(), record.ephemeralPublicKey, QCryptographicHash::Sha256);
    const QByteArray info = QByteArray("Quiventra biometric vault key v1") + account.toUtf8();
    // The expand step needs one round only: HMAC over the info and the counter byte 1 yields 32
    // bytes, exactly the size of a ChaCha20-Poly1305 key.
    const QByteArray okm = QMessageAuthenticationCode::hash(info + '\x01', prk, QCryptographicHash::Sha256);

    // The box is a 12-byte nonce, the ciphertext and a 16-byte tag. For a 32-byte vault key it has
    // 60 bytes: 60 - 28 = 32 bytes of plain text, while the 48 bytes passed to libsodium from
    // offset 12 include the tag.
    const QByteArray& box = record.sealedVaultKey;
    QByteArray plain(box.size() - 28, Qt::Uninitialized);
    unsigned long long length = 0;
    const QByteArray aad = account.toUtf8();
    if (crypto_aead_chacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
            reinterpret_cast<const unsigned char*>(box.constData()) + 12, box.size() - 12,
            reinterpret_cast<const unsigned char*>(aad.constData()), aad.size(),
            reinterpret_cast<const unsigned char*>(box.constData()),
            reinterpret_cast<const unsigned char*>(okm.constData())) != 0)
        return {};
    return plain.first(qsizetype(length));
}

TEST_F(SecureEnclaveStoreTest, StoresARecordThatOpensOnlyWithTheEnclaveKey) {
    EXPECT_TRUE(store.canStoreKeys());
    EXPECT_FALSE(store.hasKey("alice"));
    store.store(keyOf('v'), "alice");
    EXPECT_EQ(owner->promptCount(), 0) << "storing shows no prompt";

    const QString path = store.recordPath("alice");
    EXPECT_TRUE(store.hasKey("alice"));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(directory).entryList(QDir::Files), QStringList{SecureEnclaveRecord::fileName("alice")})
        << "no temporary file is left behind";

    const auto record = SecureEnclaveRecord::decode(readFile(path));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->version, 1);
    // An uncompressed P-256 point: the leading byte 04, then X and Y of 32 bytes each.
    EXPECT_EQ(record->ephemeralPublicKey.size(), 65);
    EXPECT_EQ(record->ephemeralPublicKey[0], '\x04');
    EXPECT_EQ(record->sealedVaultKey.size(), 12 + 32 + 16);
    EXPECT_EQ(record->enclaveKey.size(), 32);
    EXPECT_EQ(openIndependently(*enclave, *record, "alice"), QByteArray(32, 'v'));

    EXPECT_EQ(awaitTask(store.retrieve("alice", "Unlock")).view().toByteArray(), QByteArray(32, 'v'));
    EXPECT_EQ(owner->promptCount(), 1);

    store.store(keyOf('w'), "alice"); // replaces, and the replaced record's key goes
    EXPECT_EQ(awaitTask(store.retrieve("alice", "Unlock")).view().toByteArray(), QByteArray(32, 'w'));
    EXPECT_EQ(enclave->keyCount(), 1);

    store.remove("alice");
    store.remove("alice"); // a missing file is fine
    EXPECT_FALSE(store.hasKey("alice"));
    EXPECT_EQ(enclave->keyCount(), 0) << "removing deletes the enclave key too";
    EXPECT_EQ(retrieveError(store, "alice"), BiometricKeyError(Code::notFound));
}

TEST_F(SecureEnclaveStoreTest, RecordWithoutItsEnclaveKeyDoesNotOpen) {
    store.store(keyOf('v'), "alice");
    const QByteArray copy = readFile(store.recordPath("alice"));
    // The file stays intact and only its key disappears, so the record's removal below comes from
    // the retrieve.
    enclave->deleteKey(SecureEnclaveRecord::decode(copy)->enclaveKey);
    EXPECT_EQ(retrieveError(store, "alice"), BiometricKeyError(Code::notFound));
    EXPECT_FALSE(store.hasKey("alice"));

    // Copied to another account's name: that account's own key does not fit it.
    store.store(keyOf('b'), "bob");
    // The copied record still names the enclave key deleted above, not bob's own, and bob's file
    // is given up just as alice's was.
    writeFile(store.recordPath("bob"), copy);
    EXPECT_EQ(retrieveError(store, "bob"), BiometricKeyError(Code::notFound));
    EXPECT_FALSE(store.hasKey("bob"));
}

TEST_F(SecureEnclaveStoreTest, DamagedRecordsAreDeletedWithoutPrompt) {
    store.store(keyOf('v'), "alice");
    const auto good = SecureEnclaveRecord::decode(readFile(store.recordPath("alice")));
    ASSERT_TRUE(good);
    const QByteArray damaged[] = {
        "not json",
        R"({"v":2,"enclaveKey":"AA==","ephemeralPublicKey":"AA==","sealedVaultKey":"AA=="})",
        R"({"v":1,"ephemeralPublicKey":"AA==","sealedVaultKey":"AA=="})",
        R"({"v":1,"enclaveKey":false,"ephemeralPublicKey":"AA==","sealedVaultKey":"AA=="})",
    };
    for (const QByteArray& bytes : damaged) {
        // The round before deleted the record, so this creates the file anew; no further store is
        // needed, as nothing of the good record is used.
        writeFile(store.recordPath("alice"), bytes);
        EXPECT_EQ(retrieveError(store, "alice"), BiometricKeyError(Code::notFound)) << bytes.constData();
        EXPECT_FALSE(store.hasKey("alice"));
    }
    EXPECT_EQ(owner->promptCount(), 0);
}

TEST_F(SecureEnclaveStoreTest, ARecordGivenUpOnTakesTheEnclaveKeyItNamesAlong) {
    // A stored record overwritten with text, %1 standing for its enclave key in base64.
    const auto storeDamaged = [&](const char* text) {
        store.store(keyOf('v'), "alice");
        const auto record = SecureEnclaveRecord::decode(readFile(store.recordPath("alice")));
        ASSERT_TRUE(record);
        const QString enclaveKey = QString::fromLatin1(record->enclaveKey.toBase64());
        writeFile(store.recordPath("alice"), QString::fromLatin1(text).arg(enclaveKey).toUtf8());
    };
    // None of these is a usable record, yet each still holds a readable enclaveKey. The store has
    // to get at that field even when the rest does not decode, or the key would stay in the
    // enclave with nothing left that names it.
    const char* damaged[] = {
        R"({"v":2,"enclaveKey":"%1","ephemeralPublicKey":"AA==","sealedVaultKey":"AA=="})",
        R"({"v":1,"enclaveKey":"%1","ephemeralPublicKey":"AA=="})",
        R"({"v":1,"enclaveKey":"%1","ephemeralPublicKey":"AA==","sealedVaultKey":"not base64"})",
        R"({"enclaveKey":"%1"})",
    };
    for (const char* text : damaged) {
        storeDamaged(text);
        EXPECT_EQ(retrieveError(store, "alice"), BiometricKeyError(Code::notFound)) << text;
        EXPECT_EQ(enclave->keyCount(), 0) << text;
    }

    // Replacing or removing such a record takes its key along too.
    storeDamaged(damaged[0]);
    // One key remains, the new one; had the damaged record's key been left behind, the count would
    // be 2.
    store.store(keyOf('w'), "alice");
    EXPECT_EQ(enclave->keyCount(), 1);
    storeDamaged(damaged[1]);
    store.remove("alice");
    EXPECT_EQ(enclave->keyCount(), 0);
}

TEST_F(SecureEnclaveStoreTest, BadKeyMaterialIsDeleted) {
    // The unary plus turns each lambda into a plain function pointer, giving the list one element
    // type. The changes are a box one byte short of nonce plus tag (12 + 16 = 28), a flipped bit
    // in the ciphertext, one in the X coordinate of the ephemeral key, which is also the HKDF
    // salt, and one in the enclave key, so that it names a key the enclave does not hold.
    const auto variants = {
        +[](SecureEnclaveRecord& r) { r.sealedVaultKey = r.sealedVaultKey.first(27); },
        +[](SecureEnclaveRecord& r) { r.sealedVaultKey[20] = char(r.sealedVaultKey[20] ^ 1); },
        +[](SecureEnclaveRecord& r) { r.ephemeralPublicKey[10] = char(r.ephemeralPublicKey[10] ^ 1); },
        +[](SecureEnclaveRecord& r) { r.enclaveKey[0] = char(r.enclaveKey[0] ^ 1); },
    };
    for (auto change : variants) {
        // Each round needs a fresh record, since the retrieve of the round before deleted it.
        store.store(keyOf('v'), "alice");
        auto record = SecureEnclaveRecord::decode(readFile(store.recordPath("alice")));
        ASSERT_TRUE(record);
        change(*record);
        writeFile(store.recordPath("alice"), record->encoded());
        EXPECT_EQ(retrieveError(store, "alice"), BiometricKeyError(Code::notFound));
        EXPECT_FALSE(store.hasKey("alice"));
    }
}

TEST_F(SecureEnclaveStoreTest, FailedChecksKeepTheRecord) {
    store.store(keyOf('v'), "alice");
    for (const auto& [code, expected] : test::promptFailures) {
        owner->setPromptOutcome(code);
        EXPECT_EQ(retrieveError(store, "alice"), BiometricKeyError(expected));
        EXPECT_TRUE(store.hasKey("alice"));
    }
    owner->setPromptOutcome(std::nullopt);
    EXPECT_EQ(awaitTask(store.retrieve("alice", "Unlock")).view().toByteArray(), QByteArray(32, 'v'));
    // One prompt belongs to the successful retrieve and the other three to the failed checks, so a
    // change to the list of prompt failures changes this number.
    EXPECT_EQ(owner->promptCount(), 4);
}

// The prompt's thread counts as idle while the helper waits for the user: with a pool of one
// thread, what the pool runs meanwhile still runs, and the key comes.
TEST_F(SecureEnclaveStoreTest, AnOpenPromptLeavesThePoolToOtherWork) {
    const auto prompt = std::make_shared<test::PromptOpenWhileThePoolWorks>();
    // The same prompt object serves the enclave and the store, in place of the fixture's owner.
    SecureEnclaveBiometricKeyStore prompting{directory, std::make_shared<MemorySecureEnclave>(prompt),
                                             prompt};
    prompting.store(keyOf('v'), "alice");
    // Not used by name: it works through its lifetime, so it has to exist before the retrieve
    // starts.
    const test::OneThreadPool pool;
    EXPECT_EQ(awaitTask(prompting.retrieve("alice", "Unlock")).view().toByteArray(), QByteArray(32, 'v'));
}

TEST_F(SecureEnclaveStoreTest, UnreadableRecordIsKept) {
    // A directory where the file should be: it exists but cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(store.recordPath("alice")));
    // Failing to read is no proof of damage, so unlike the undecodable records above this one is
    // not deleted, and the error says unavailable instead of notFound.
    EXPECT_EQ(retrieveError(store, "alice"), BiometricKeyError(Code::biometryUnavailable));
    EXPECT_TRUE(store.hasKey("alice"));
}

TEST_F(SecureEnclaveStoreTest, StoreWithoutBiometricsLeavesTheEarlierRecord) {
    store.store(keyOf('v'), "alice");
    const QByteArray before = readFile(store.recordPath("alice"));
    // The code -6 is one that the error map turns into biometryUnavailable. Only the policy check
    // fails here; the enclave itself is still available.
    owner->setPolicyCheck({false, LocalAuthentication::BiometryType::none, -6});
    try {
        store.store(keyOf('x'), "alice");
        FAIL() << "stored without biometrics";
    } catch (const BiometricKeyError& e) {
        EXPECT_EQ(e, BiometricKeyError(Code::biometryUnavailable));
    }
    EXPECT_EQ(readFile(store.recordPath("alice")), before);
    // The kind of error was checked above; here it only matters that a first store leaves no
    // record either.
    try {
        store.store(keyOf('x'), "bob");
    } catch (const BiometricKeyError&) {
    }
    EXPECT_FALSE(store.hasKey("bob"));
}

TEST_F(SecureEnclaveStoreTest, FailedWriteIsUnavailableAndLeavesNoRecord) {
    // A file where the directory should be: the directory cannot be made.
    writeFile(base.filePath("file-not-dir"), "in the way");
    // It shares the fixture's enclave, which holds no keys yet, so a key left over from the failed
    // store would show in the count below.
    SecureEnclaveBiometricKeyStore blocked(base.filePath("file-not-dir/Quiventra"), enclave, owner);
    try {
        blocked.store(keyOf('v'), "alice");
        FAIL() << "stored into an impossible directory";
    } catch (const BiometricKeyError& e) {
        EXPECT_EQ(e, BiometricKeyError(Code::biometryUnavailable));
    }
    EXPECT_FALSE(blocked.hasKey("alice"));
    EXPECT_EQ(enclave->keyCount(), 0) << "the enclave key made for the failed record is gone too";
}

TEST_F(SecureEnclaveStoreTest, PlatformDefaultIsTheEnclaveStoreOverThePrivateDirectory) {
    const auto chosen = BiometricKeyStores::platformDefault(directory, enclave, owner);
    const auto* enclaveStore = dynamic_cast<const SecureEnclaveBiometricKeyStore*>(chosen.get());
    // The cast gives null for any other store type, so this must stop the test before the pointer
    // is used.
    ASSERT_NE(enclaveStore, nullptr);
    EXPECT_EQ(enclaveStore->directory(), directory);
}

TEST_F(SecureEnclaveStoreTest, CannotStoreWithoutAnEnclave) {
    EXPECT_EQ(store.availability(), BiometricAvailability::available(BiometricKind::touchID));
    // The owner's policy check still passes, so this shows that availability depends on the
    // enclave as well.
    enclave->setAvailable(false);
    EXPECT_EQ(store.availability(), BiometricAvailability::unavailable());
    EXPECT_FALSE(store.canStoreKeys());
    EXPECT_EQ(failureCode<BiometricKeyError>([&] { store.store(keyOf('v'), "alice"); }),
              Code::biometryUnavailable);
    EXPECT_FALSE(store.hasKey("alice"));
    EXPECT_EQ(enclave->keyCount(), 0);
}

} // namespace
