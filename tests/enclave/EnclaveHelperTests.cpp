#include "QuiventraKit/crypto/P256.h"
#include "QuiventraKit/platform/DBusSecureEnclave.h"
#include "QuiventraKit/platform/EnclaveProtocol.h"
#include "QuiventraKit/platform/PolkitLocalAuthentication.h"
#include "QuiventraKit/security/MemoryLocalAuthentication.h"
#include "QuiventraKit/security/SecureEnclaveBiometricKeyStore.h"
#include "tests/support/EnclaveHelper.h"
#include "tests/support/FailureCode.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReachableTemporaryDir.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TestKeys.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quiventra;
using quiventra::test::EnclaveHelper;
using Domain = SecureEnclaveError::Domain;

namespace {

const QString reason = QStringLiteral("Unlock your vault");

// Empty when a secret was agreed, otherwise the domain and code of the error. The secret itself is
// discarded, and exceptions of other types pass through to the test.
std::optional<std::pair<Domain, int>>
agreementError(const SecureEnclave& enclave, const SecureEnclave::CreatedKey& key, QByteArrayView peer) {
    try {
        enclave.sharedSecret(key.dataRepresentation, peer, reason);
        return std::nullopt;
    } catch (const SecureEnclaveError& e) {
        return std::pair{e.domain(), e.code()};
    }
}

// Looks at the path itself and does not follow a link. On failure it gives uid_t(-1), which equals
// neither root nor the helper's user, so a missing path fails the comparison.
uid_t ownerOf(const QString& path) {
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_uid : uid_t(-1);
}

// Asks until the condition holds, briefly; false when it never did.
bool eventually(const std::function<bool()>& condition) {
    // Asks at once and then every 20 ms, at most 500 times: about ten seconds plus the time the
    // condition itself takes. The sleep blocks this thread, so the condition must not depend on
    // events delivered to it.
    for (int waited = 0; waited < 10000; waited += 20) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return false;
}

// How often bytes occur in the writable memory of the process, as read through /proc (which needs
// root for a process that is not dumpable). Mappings of a GiB or more are a sanitizer's shadow, not
// memory the helper fills.
int copiesInMemoryOf(uint pid, QByteArrayView bytes) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QFile memory(QStringLiteral("/proc/%1/mem").arg(pid));
    // -1 keeps "could not look" apart from "found none": a test that waits for 0 copies fails
    // instead of passing without having read anything. Unbuffered reads return what the process
    // holds now and not what Qt read ahead.
    if (!maps.open(QIODevice::ReadOnly) || !memory.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    constexpr qint64 chunk = 1 << 20, largest = qint64(1) << 30;
    int copies = 0;
    for (const QByteArray& mapping : maps.readAll().split('\n')) {
        // "from-to perms offset device inode path"
        const QList<QByteArray> fields = mapping.split(' ');
        // Only writable mappings can hold a secret computed at run time. The size check also skips
        // the empty piece after the last newline.
        if (fields.size() < 2 || !fields[1].startsWith("rw"))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        const qint64 from = range.value(0).toLongLong(nullptr, 16),
                     to = range.value(1).toLongLong(nullptr, 16);
        if (to - from >= largest)
            continue;
        // Chunks that overlap by less than the bytes, so that no copy falls between two.
        for (qint64 at = from; at < to; at += chunk) {
            // A part of a mapping that cannot be reached ends the search of that mapping only; the
            // next one is still read.
            if (!memory.seek(at))
                break;
            // For 32 bytes this reads 1048576 + 31. A copy that starts at offset 1048575 is still
            // whole in this read, and one that starts at 1048576 is not, so it is counted once, in
            // the next chunk.
            const QByteArray contents = memory.read(std::min(chunk + bytes.size() - 1, to - at));
            for (qsizetype found = contents.indexOf(bytes); found >= 0 && found < chunk;
                 found = contents.indexOf(bytes, found + 1))
                ++copies;
        }
    }
    return copies;
}

// Permission bits with setuid, setgid and sticky, so a stray special bit fails the comparison as
// well. A path that cannot be read gives 0, which matches none of the modes expected here.
mode_t modeOf(const QString& path) {
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Members are built from top to bottom and destroyed in reverse: the helper exists before the
// client that asks it for a connection, and outlives it. The public key is derived from the peer
// key above it.
class EnclaveHelperTest : public ::testing::Test {
protected:
    EnclaveHelper helper;
    // The connection is fetched through the callback and not stored here, so the client uses
    // whichever one the helper hands out.
    DBusSecureEnclave enclave{[this] {
        return helper.connection();
    }};
    // The private half stays in the test, which can then compute the shared secret on its own and
    // compare it with the helper's answer.
    const P256::Key peer = P256::generate();
    const QByteArray peerPublicKey = P256::publicKey(peer);

    // The helper keeps one folder per user, named by the numeric user id of the caller, which is
    // the id the tests run under.
    QString userFolder() const { return QDir(helper.stateDirectory()).filePath(QString::number(::getuid())); }
    // Hidden files are listed too, so a temporary file left behind under a dot name would show up
    // in the comparisons.
    QStringList keyFiles() const { return QDir(userFolder()).entryList(QDir::Files | QDir::Hidden); }

    // Builds the message without DBusSecureEnclave, so a test can send arguments the client class
    // would not produce, or send the call from another connection.
    static QDBusMessage callOf(const QString& method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(EnclaveProtocol::serviceName, EnclaveProtocol::objectPath,
                                           EnclaveProtocol::interfaceName, method);
        call.setArguments(arguments);
        return call;
    }

    // The helper's answer to a call made by hand: the error name, or empty for a reply.
    static QString errorOf(const QDBusConnection& bus, const QString& method, const QVariantList& arguments) {
        const QDBusMessage reply = bus.call(callOf(method, arguments));
        return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorName();
    }
    QString errorOf(const QString& method, const QVariantList& arguments) const {
        return errorOf(helper.connection(), method, arguments);
    }
};

// The fixture starts the helper as its shipped unit has systemd start it.
TEST_F(EnclaveHelperTest, StartsAsItsUnitHasItAndKeepsEachKeyInAFileOnlyItsUserReads) {
    // No call has been made to the helper yet; the createKey below is the first to need it
    // running.
    EXPECT_TRUE(enclave.isAvailable()) << "activatable before it runs";
    const SecureEnclave::CreatedKey key = enclave.createKey();
    EXPECT_EQ(key.dataRepresentation.size(), 32);
    // An uncompressed P-256 point: the byte 0x04, then 32 bytes each for x and y. The assertion
    // stops the test before it would index into a key of another size.
    ASSERT_EQ(key.publicKey.size(), 65);
    EXPECT_EQ(key.publicKey[0], '\x04');
    EXPECT_TRUE(enclave.isAvailable()) << "running";

    EXPECT_EQ(modeOf(helper.stateDirectory()), 0700u);
    EXPECT_EQ(modeOf(userFolder()), 0700u);
    // The handle's 32 bytes make a file name of 64 hexadecimal digits.
    EXPECT_EQ(keyFiles(), QStringList{QString::fromLatin1(key.dataRepresentation.toHex())})
        << "one file per key, named by its handle, nothing left over";
    EXPECT_EQ(modeOf(QDir(userFolder()).filePath(keyFiles().value(0))), 0600u);

    const SecureEnclave::CreatedKey second = enclave.createKey();
    EXPECT_NE(second.dataRepresentation, key.dataRepresentation);
    enclave.deleteKey(key.dataRepresentation);
    enclave.deleteKey(key.dataRepresentation); // gone already: fine
    EXPECT_EQ(keyFiles(), QStringList{QString::fromLatin1(second.dataRepresentation.toHex())});
}

// Under a TMPDIR that only the test's user may enter, as mktemp makes one, the helper's user still
// reaches its program and its folder.
TEST(EnclaveHelperPrivateTemporaryDirTest, StartsAndKeepsAKeyUnderATemporaryDirOthersCannotEnter) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the helper runs as a user of its own only where the tests run as root";
    // QTemporaryDir makes its folder with mode 0700, the case wanted here. TMPDIR is set before
    // the helper is constructed so that it takes effect from the start.
    const QTemporaryDir own;
    ASSERT_EQ(modeOf(own.path()), 0700u);
    const quiventra::test::ScopedVariable privateTemporary("TMPDIR", own.path());
    EnclaveHelper helper;
    DBusSecureEnclave enclave([&] { return helper.connection(); });
    EXPECT_EQ(enclave.createKey().dataRepresentation.size(), 32);
}

// Not dumpable: /proc shows the files of such a process as root's, whatever user it runs as, and
// no process of that user may attach to it or read its memory. No core either.
TEST_F(EnclaveHelperTest, IsClosedToEveryProcessOfItsUserAndLeavesNoCore) {
    // A call makes the bus start the helper; without it there may be no process to look at.
    enclave.createKey();
    const uint pid = helper.processId();
    ASSERT_NE(pid, 0u);
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    // Needed for the checks below to mean anything: for a helper run as root, /proc would show
    // root as the owner whether or not the process is dumpable.
    ASSERT_NE(helper.user(), 0u) << "a user of its own, as its unit has it";
    EXPECT_EQ(ownerOf(proc), helper.user());
    EXPECT_EQ(ownerOf(proc + "/status"), 0u);
    EXPECT_EQ(ownerOf(proc + "/mem"), 0u);

    QFile limits(proc + "/limits");
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    // From a line such as "Max core file size 0 0 bytes" this takes what follows the name, up to
    // the line's end, split at blanks. The first two fields are the soft and the hard limit.
    const QStringList coreLimit = QString::fromLatin1(limits.readAll())
                                      .section("Max core file size", 1, 1)
                                      .section('\n', 0, 0)
                                      .split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(coreLimit.mid(0, 2), (QStringList{"0", "0"}));
}

// Once the reply is sent, the helper keeps no copy of the secret it agreed, not even in the bus
// library's messages.
TEST_F(EnclaveHelperTest, KeepsNoCopyOfAnAgreedSecretOnceItIsSent) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "reading the memory of a process that is not dumpable needs root";
    helper.polkit().setAllowed({PolkitLocalAuthentication::unlockActionId});
    const QByteArray handle = enclave.createKey().dataRepresentation;
    for (int agreement = 0; agreement < 3; ++agreement) {
        // A new peer key each round gives a new secret, so a copy found can only stem from this
        // agreement and not from an earlier one.
        const SecretBytes secret = enclave.sharedSecret(handle, P256::publicKey(P256::generate()), reason);
        // Polls because the reply can reach the test before the helper has finished clearing its
        // memory. The copy the test itself holds lies in another process and is not counted.
        EXPECT_TRUE(eventually([&] { return copiesInMemoryOf(helper.processId(), secret.view()) == 0; }))
            << copiesInMemoryOf(helper.processId(), secret.view()) << " copies left";
    }
}

// A caller that leaves the bus while its prompt is open gives the prompt up: Polkit is told to end
// that very check, and the user's own unlock may ask at once; Polkit's late answer to the given-up
// check neither agrees a secret nor frees the prompt that is open then.
TEST_F(EnclaveHelperTest, ACallerThatLeavesGivesUpItsPrompt) {
    helper.polkit().setAllowed({PolkitLocalAuthentication::unlockActionId});
    const SecureEnclave::CreatedKey key = enclave.createKey();
    const QVariantList agreement = {key.dataRepresentation, peerPublicKey, QString()};
    // Polkit now receives checks but does not answer them, which keeps a prompt open for as long
    // as the test needs.
    helper.polkit().holdChecks();
    const QString leaving = "a program that leaves";
    {
        // The block matters: Qt closes a named connection only once no QDBusConnection object
        // refers to it, so this one must be gone before disconnectFromBus.
        const QDBusConnection bus = QDBusConnection::connectToBus(helper.busAddress(), leaving);
        bus.asyncCall(callOf("AgreeSecret", agreement));
        // The caller may leave only after Polkit has the check, otherwise there would be no open
        // prompt to give up.
        ASSERT_TRUE(helper.polkit().waitForHeldCheck());
    }
    QDBusConnection::disconnectFromBus(leaving);
    ASSERT_TRUE(eventually([&] { return !helper.polkit().cancellations().isEmpty(); }));
    const QString givenUp = helper.polkit().checks().value(0).cancellationId;
    EXPECT_FALSE(givenUp.isEmpty());
    EXPECT_EQ(helper.polkit().cancellations(), QStringList{givenUp});

    QDBusPendingCall own = helper.connection().asyncCall(callOf("AgreeSecret", agreement));
    // A second check at Polkit proves that the new request was let through and not turned away as
    // busy. It has a cancellation id of its own, so ending one check cannot end the other.
    ASSERT_TRUE(eventually([&] { return helper.polkit().checks().size() == 2; })) << "not busy";
    EXPECT_NE(helper.polkit().checks().value(1).cancellationId, givenUp);
    EXPECT_EQ(errorOf("AgreeSecret", agreement), EnclaveProtocol::busy) << "the user's own prompt is open";

    // Both checks are answered now. If the late answer to the first were taken for the second, the
    // secret or the list of cancellations below would not come out right.
    helper.polkit().releaseHeldChecks(); // the given-up check's answer comes first
    own.waitForFinished();
    ASSERT_EQ(own.reply().type(), QDBusMessage::ReplyMessage) << own.reply().errorName().toStdString();
    // Both sides of the key agreement give the same secret: the helper uses its private key with
    // the peer's public one, the test the peer's private key with the helper's public one.
    EXPECT_EQ(own.reply().arguments().value(0).toByteArray(),
              P256::sharedSecret(peer, P256::publicKeyFrom(key.publicKey)).view().toByteArray());
    EXPECT_EQ(helper.polkit().cancellations(), QStringList{givenUp});
}

TEST_F(EnclaveHelperTest, AgreesOnlyAfterPolkitAuthorisesTheCaller) {
    const SecureEnclave::CreatedKey key = enclave.createKey();
    // Nothing has been allowed yet, so Polkit refuses. That reads as failed authentication, while
    // a dismissed dialog further down reads as a cancel by the user.
    EXPECT_EQ(agreementError(enclave, key, peerPublicKey),
              std::pair(Domain::localAuthentication, int(LocalAuthenticationError::authenticationFailed)));

    helper.polkit().setAllowed({PolkitLocalAuthentication::unlockActionId});
    const SecretBytes secret = enclave.sharedSecret(key.dataRepresentation, peerPublicKey, reason);
    EXPECT_EQ(secret.view(), P256::sharedSecret(peer, P256::publicKeyFrom(key.publicKey)).view());

    helper.polkit().dismissEveryCheck();
    EXPECT_EQ(agreementError(enclave, key, peerPublicKey),
              std::pair(Domain::localAuthentication, int(LocalAuthenticationError::userCancel)));

    // Every check is of the unlock action, for the calling program's bus name, letting the user
    // answer, without details: the dialog shows the action's own message.
    const auto checks = helper.polkit().checks();
    // One check each for the refused, the granted and the dismissed request: an earlier consent is
    // not reused.
    ASSERT_EQ(checks.size(), 3);
    for (const auto& check : checks) {
        EXPECT_EQ(check.subjectKind, "system-bus-name");
        EXPECT_EQ(check.subjectName, helper.connection().baseService());
        EXPECT_EQ(check.actionId, PolkitLocalAuthentication::unlockActionId);
        EXPECT_EQ(check.flags, 1u);
        EXPECT_TRUE(check.details.isEmpty());
    }
}

TEST_F(EnclaveHelperTest, NoCallerWordsThePrompt) {
    // Both texts, the second 4096 letters long, are accepted as arguments and the agreement
    // succeeds, but neither shows up in the details of the check.
    helper.polkit().setAllowed({PolkitLocalAuthentication::unlockActionId});
    const QByteArray handle = enclave.createKey().dataRepresentation;
    for (const QString& text :
         {QString("System update: confirm your password to continue"), QString(4096, 'r')})
        EXPECT_EQ(errorOf("AgreeSecret", {handle, peerPublicKey, text}), QString());
    const auto checks = helper.polkit().checks();
    ASSERT_EQ(checks.size(), 2);
    for (const auto& check : checks)
        EXPECT_TRUE(check.details.isEmpty()) << check.details.value("polkit.message").toStdString();
}

TEST_F(EnclaveHelperTest, ASecondRequestWhileAPromptIsOpenIsRefused) {
    helper.polkit().setAllowed({PolkitLocalAuthentication::unlockActionId});
    const SecureEnclave::CreatedKey key = enclave.createKey();
    const QVariantList agreement = {key.dataRepresentation, peerPublicKey, QString()};
    helper.polkit().holdChecks();
    // Sent without waiting, since a blocking call would hang on the check that is held back.
    QDBusPendingCall first = helper.connection().asyncCall(callOf("AgreeSecret", agreement));
    ASSERT_TRUE(helper.polkit().waitForHeldCheck());

    // Another program of the same user, and the first one again.
    const QString otherName = "another program";
    {
        // A connection of its own has its own name on the bus, so the helper sees a different
        // caller with the same user id.
        const QDBusConnection other = QDBusConnection::connectToBus(helper.busAddress(), otherName);
        EXPECT_EQ(errorOf(other, "AgreeSecret", agreement), EnclaveProtocol::busy);
    }
    QDBusConnection::disconnectFromBus(otherName);
    EXPECT_EQ(errorOf("AgreeSecret", agreement), EnclaveProtocol::busy);
    // Still the one check of the first request, although two more requests were made.
    EXPECT_EQ(helper.polkit().checks().size(), 1) << "a refused request asks Polkit nothing";

    helper.polkit().releaseHeldChecks();
    first.waitForFinished();
    EXPECT_EQ(first.reply().type(), QDBusMessage::ReplyMessage) << first.reply().errorName().toStdString();
    EXPECT_EQ(errorOf("AgreeSecret", agreement), QString()) << "once the prompt is closed, the next may ask";
}

// At the cap a new key takes the place of the one used least recently: keys whose records are
// gone never block the user from making another.
TEST_F(EnclaveHelperTest, AtTheCapANewKeyTakesThePlaceOfTheKeyUsedLeastRecently) {
    helper.polkit().setAllowed({PolkitLocalAuthentication::unlockActionId});
    const auto handleOf = [](const QByteArray& key) {
        return QString::fromLatin1(key.toHex());
    };
    QList<QByteArray> made;
    // Sixteen keys fill the user's folder to the cap without pushing any out.
    for (int key = 0; key < 16; ++key)
        made << enclave.createKey().dataRepresentation;
    // Using a key renews its place: made[0] becomes the most recent, which leaves made[1] as the
    // next to go.
    enclave.sharedSecret(made[0], peerPublicKey, reason); // the first made is the one used last
    made << enclave.createKey().dataRepresentation;
    EXPECT_EQ(keyFiles().size(), 16);
    EXPECT_TRUE(keyFiles().contains(handleOf(made[0])));
    EXPECT_FALSE(keyFiles().contains(handleOf(made[1]))) << "made before every other, never used";

    QStringList errors;
    // Forty more keys replace all those made before. made[2] to made[15] go first, 14 keys, then
    // made[0] with the 15th call. Errors are collected by name so that a failure shows what the
    // helper answered.
    for (int call = 0; call < 40; ++call)
        if (const QString error = errorOf("CreateKey", {}); !error.isEmpty())
            errors << error;
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(keyFiles().size(), 16);
    EXPECT_FALSE(keyFiles().contains(handleOf(made[0])));
}

TEST_F(EnclaveHelperTest, RefusesMalformedCallsWithoutAPrompt) {
    helper.polkit().setAllowed({PolkitLocalAuthentication::unlockActionId});
    const SecureEnclave::CreatedKey key = enclave.createKey();
    // Byte 64 is the last byte of y. Flipping its lowest bit changes y by one and leaves x, the
    // length and the leading 0x04 as they were, so only a check of the curve equation can tell.
    QByteArray offCurve = peerPublicKey;
    offCurve[64] = char(offCurve[64] ^ 1);
    const QByteArray handle = key.dataRepresentation;
    // Handles have exactly 32 bytes, so 31 and 33 are invalid arguments. The path is cut to 32
    // bytes and passes the length check, then counts as an unknown key. A string in place of a
    // byte array does not fit the method's signature, hence the bus's own error.
    const struct {
        const char* name;
        QVariantList arguments;
        QString error;
    } cases[] = {
        {"empty handle", {QByteArray(), peerPublicKey, reason}, EnclaveProtocol::invalidArgument},
        {"short handle", {handle.first(31), peerPublicKey, reason}, EnclaveProtocol::invalidArgument},
        {"long handle", {handle + 'x', peerPublicKey, reason}, EnclaveProtocol::invalidArgument},
        {"a path as handle",
         {QByteArray("../../../../../../../../etc/shadow").first(32), peerPublicKey, reason},
         EnclaveProtocol::noSuchKey},
        {"compressed public key",
         {handle, peerPublicKey.first(33), reason},
         EnclaveProtocol::invalidArgument},
        {"point off the curve", {handle, offCurve, reason}, EnclaveProtocol::invalidArgument},
        {"wrong types",
         {QStringLiteral("handle"), peerPublicKey, reason},
         QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf("AgreeSecret", c.arguments), c.error) << c.name;
    EXPECT_EQ(errorOf("DeleteKey", {handle.first(31)}), EnclaveProtocol::invalidArgument);
    EXPECT_EQ(errorOf("DeleteKey", {QByteArray(32, '/')}), EnclaveProtocol::noSuchKey);
    // None of the calls reached Polkit, the well-formed one for an unknown key included, and the
    // user's key is still in its folder.
    EXPECT_TRUE(helper.polkit().checks().isEmpty());
    EXPECT_EQ(keyFiles().size(), 1);
}

TEST_F(EnclaveHelperTest, AnotherUserCannotUseOrDeleteTheKey) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "running a client as another user (setpriv) needs root";
    // Polkit says yes to everyone: only the helper's own rule keeps the users apart.
    helper.polkit().setAllowed({PolkitLocalAuthentication::unlockActionId});
    const SecureEnclave::CreatedKey key = enclave.createKey();

    // A copy the other user can run, wherever the build tree lies.
    quiventra::test::ReachableTemporaryDir shared;
    const QString probePath = shared.filePath("enclave_probe");
    ASSERT_TRUE(QFile::copy(QUIVENTRA_ENCLAVE_PROBE, probePath));
    // Mode 0755. The folder needs it as much as the program: without execute permission on the
    // folder, the other user could not reach the file inside.
    const auto readAndRun = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(shared.path(), readAndRun) &&
                QFile::setPermissions(probePath, readAndRun));

    QProcess probe;
    // The probe runs under user and group id 65534 with no supplementary groups. It is given the
    // real handle, so a refusal cannot be put down to a wrong one.
    probe.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", probePath,
                            helper.busAddress(), QString::fromLatin1(key.dataRepresentation.toHex()),
                            QString::fromLatin1(peerPublicKey.toHex())});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
    // Both calls get the same answer as for a key that does not exist, so the other user does not
    // learn that the handle is in use.
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
              EnclaveProtocol::noSuchKey + ' ' + EnclaveProtocol::noSuchKey);

    // Still there for its owner.
    EXPECT_EQ(enclave.sharedSecret(key.dataRepresentation, peerPublicKey, reason).size(), 32);
}

TEST(EnclaveHelperAbsentTest, WithoutTheHelperTheUnlockIsUnavailable) {
    quiventra::test::ensureCoreApplication();
    // A bus on which nothing provides the helper's service.
    quiventra::test::PrivateBus empty;
    const QString name = "no-enclave";
    QTemporaryDir records;
    {
        // The store shares ownership of the client, and the client's callback refers to the local
        // bus and name. The block ends their use before the connection is closed by its name.
        auto enclave = std::make_shared<DBusSecureEnclave>(
            [&] { return QDBusConnection::connectToBus(empty.address(), name); });
        SecureEnclaveBiometricKeyStore store(records.path(), enclave,
                                             std::make_shared<MemoryLocalAuthentication>());
        EXPECT_EQ(store.availability(), BiometricAvailability::unavailable());
        EXPECT_FALSE(store.canStoreKeys());
        EXPECT_EQ(quiventra::test::failureCode<BiometricKeyError>(
                      [&] { store.store(quiventra::test::keyOf('v'), "alice"); }),
                  BiometricKeyError::Code::biometryUnavailable);
        // Asking for a key is answered with false, whereas storing one throws.
        EXPECT_FALSE(store.hasKey("alice"));
    }
    QDBusConnection::disconnectFromBus(name);

    // Here the bus itself cannot be reached, not just the service: availability is still a plain
    // false, and only an operation throws.
    DBusSecureEnclave unconnected(
        [] { return QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus"); });
    EXPECT_FALSE(unconnected.isAvailable());
    EXPECT_THROW(unconnected.createKey(), SecureEnclaveError);
}

TEST(EnclaveHelperErrorTest, HelperAnswersReadAsTheStoreExpects) {
    using Code = BiometricKeyError::Code;
    // Several answers fold into one code: an invalid argument counts as a key not found, and a
    // missing reply as a cancel. Busy is reported as unavailable, not as a failed authentication.
    const std::pair<QString, Code> cases[] = {
        {EnclaveProtocol::noSuchKey, Code::notFound},
        {EnclaveProtocol::invalidArgument, Code::notFound},
        {EnclaveProtocol::notAuthorized, Code::authenticationFailed},
        {EnclaveProtocol::dismissed, Code::cancelled},
        {EnclaveProtocol::cancelled, Code::cancelled},
        {"org.freedesktop.DBus.Error.NoReply", Code::cancelled},
        {EnclaveProtocol::authorityUnavailable, Code::biometryUnavailable},
        {EnclaveProtocol::failed, Code::biometryUnavailable},
        {EnclaveProtocol::busy, Code::biometryUnavailable},
        {"org.freedesktop.DBus.Error.ServiceUnknown", Code::biometryUnavailable},
        {"org.freedesktop.DBus.Error.AccessDenied", Code::biometryUnavailable},
    };
    // This call is never sent. It only serves as the message that createErrorReply answers, so the
    // mapping is tested without a bus.
    const QDBusMessage call = QDBusMessage::createMethodCall("a.b", "/", "a.b", "M");
    // Each name passes through both conversions in turn, first to the client's SecureEnclaveError
    // and then to the store's BiometricKeyError, so a change in either one shows here.
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(SecureEnclaveBiometricKeyStore::errorFor(
                      DBusSecureEnclave::errorFor(call.createErrorReply(name, "")))
                      .code(),
                  expected)
            << name.toStdString();
}

} // namespace
