/*
 * Exercises the vault snapshot stores against real files in a fresh temporary directory per case:
 * the tests save, damage or plant files, then load and compare both the snapshot and the bytes on
 * disk. The file store splits a snapshot into a cache file and a session file, so many checks look
 * at both and at stray temporary files. Small helpers read and write raw bytes without going
 * through the store, which lets a test see exactly what the store wrote or left alone. A second,
 * newly made store on the same directory is often used for the final load, so that the answer can
 * only come from disk. The last parts run killed child processes, file locks and a competing
 * thread against the atomic writes.
 */
#include "EngineTestSupport.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/engine/cache/AtomicFile.h"
#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/engine/cache/MemoryVaultStorage.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QThread>

#include <atomic>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace quiventra;
using quiventra::test::sampleAccount;

namespace {

// The single-file fixture must hold this same text, because a test compares the token loaded from
// it with this constant. The searches for a leaked token rely on it as well.
const QString token = QStringLiteral("plain-token-0123456789");

// A snapshot with rows of all three kinds, some with optional fields set and some without, so that
// a lost or invented field breaks equality. It has a sealed session but no plain token: a saved
// token does not come back, and a round trip with one would not compare equal.
CachedVault testVault() {
    CachedVault vault("https://vault.example.com", sampleAccount());
    vault.revision = 42;
    Row item{"i1", 41, false, "v1.ITEM", "2024-01-02T00:00:00.000Z", std::nullopt, std::nullopt};
    Row other{"i2", 42, false, "v1.ITEM2", "2024-01-02T00:00:00.000Z", "vault-2", std::nullopt};
    vault.items = {{"i1", item}, {"i2", other}};
    vault.folders = {{"f1", Row{"f1", 40, false, "v1.FOLDER", "", std::nullopt, std::nullopt}}};
    vault.vaults = {{"vault-2", Row{"vault-2", 39, false, "v1.META", "", std::nullopt, "v1.KEY"}}};
    vault.lastSyncAt = "2024-01-03T00:00:00.000Z";
    vault.sealedSession = "v1.SEALED";
    return vault;
}

// A file that cannot be opened gives the same empty bytes as an empty file. A test that compares
// two results of this helper should first make sure that one of them is not empty.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file if it exists, but does not create missing directories. A failed
// assertion here ends only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

JSONObject objectIn(const QString& path) {
    return JSONValue::parseObject(contents(path));
}

// The mask drops the file type bits and keeps the permissions together with set-user-ID,
// set-group-ID and sticky, so comparing with 0600 also proves those three are off. If the call
// fails, the zeroed struct gives mode 0 beside the recorded failure.
mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// The directory is fixed at build time by a macro. A missing fixture shows up as empty bytes, not
// as an error.
QByteArray fixture(const char* name) {
    return contents(QStringLiteral(QUIVENTRA_TEST_DATA_DIR "/fixtures/") + name);
}

// Every byte of every file below the directory.
QByteArray everythingIn(const QString& directory) {
    QByteArray all;
    // Hidden is needed because temporary files have names that start with a dot. Only files
    // directly in the directory are read; subdirectories are not entered.
    for (const QFileInfo& info : QDir(directory).entryInfoList(QDir::Files | QDir::Hidden))
        all += contents(info.filePath());
    return all;
}

} // namespace

TEST(FileVaultStorage, RoundTripsThroughTwoFiles) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    const CachedVault vault = testVault();
    storage.save(vault);

    const JSONObject cache = objectIn(storage.cachePath());
    EXPECT_FALSE(cache.contains("sealedSession"));
    EXPECT_FALSE(cache.contains("sessionToken"));
    EXPECT_EQ(*cache.value("revision"), JSONValue(42));
    EXPECT_EQ(objectIn(*storage.sessionPath()),
              (JSONObject{{"accountID", "acc-1"}, {"sealedSession", "v1.SEALED"}}));
    // A second store object reads the files back, so equality cannot come from anything the first
    // one kept in memory.
    EXPECT_EQ(FileVaultStorage(temp.path()).load(), vault);

    // A snapshot without a session still names its account in the session file.
    CachedVault bare = vault;
    bare.sealedSession.reset();
    storage.save(bare);
    EXPECT_EQ(objectIn(*storage.sessionPath()), (JSONObject{{"accountID", "acc-1"}}));
    EXPECT_EQ(storage.load(), bare);

    // Writes still to be sent stay with the snapshot, in their order, across a quit.
    CachedVault held = vault;
    // The list mixes an edit of an item, a move, a newly made vault and a folder sent back,
    // because each fills different fields. Comparing the whole snapshot then checks both the
    // fields and the order of the list.
    HeldWrite edit{.kind = HeldWrite::Kind::item,
                   .id = "i2",
                   .vaultId = "vault-2",
                   .data = "v1.EDIT",
                   .updatedAt = "2024-01-04T00:00:00.000Z",
                   .baseRevision = 42};
    HeldWrite created{
        .kind = HeldWrite::Kind::vault, .id = "vault-3", .data = "v1.META3", .protectedKey = "v1.KEY3"};
    held.heldWrites = {edit, HeldWrite::move("i1", "default", 41), created,
                       HeldWrite::sendingBack(HeldWrite::Kind::folder, vault.folders.value("f1"), 7)};
    storage.save(held);
    EXPECT_EQ(FileVaultStorage(temp.path()).load(), held);

    // So do the highest revision the server showed and a password change whose answer was lost.
    CachedVault recorded = vault;
    // 57 lies above the snapshot's own revision of 42, so a store that confused the two numbers or
    // filled one from the other would not compare equal.
    recorded.highestRevision = 57;
    Account changed = vault.account;
    changed.salt = "bmV3c2FsdG5ld3NhbHQ";
    changed.protectedVaultKey = "v1.NEWKEY";
    recorded.unansweredPasswordChanges = {changed};
    storage.save(recorded);
    EXPECT_EQ(FileVaultStorage(temp.path()).load(), recorded);
}

// The fixture was written by an earlier version: rows of every kind, ids whose UTF-16 order is not
// their scalar order, a decomposed id and a row text that needs escapes. Read and saved again, it
// comes out byte for byte as it was, through the full read and the store alike.
TEST(FileVaultStorage, WritesACacheFileOfAnEarlierVersionBackByteForByte) {
    const QByteArray before = fixture("cache-written-before.json");
    // Stops here if the fixture was not found, since the comparisons below mean nothing on empty
    // bytes.
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(CachedVault::fromJSON(before).toJSON().serialized(), before);

    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    writeFile(storage.cachePath(), before);
    const std::optional<CachedVault> read = storage.load();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->items.size(), 6);
    storage.save(*read);
    EXPECT_EQ(contents(storage.cachePath()), before);
}
TEST(FileVaultStorage, FilesAre0600InA0700DirectoryAndNoTemporaryFileStays) {
    QTemporaryDir temp;
    const QString directory = temp.path() + "/data/Quiventra";
    // Clears the process-wide file mode mask, so that the modes checked below are the store's own
    // doing and not the result of a strict mask such as 077. The old mask is put back right after
    // the save because other tests share the process.
    const mode_t oldMask = ::umask(0);
    FileVaultStorage storage(directory);
    storage.save(testVault());
    ::umask(oldMask);

    EXPECT_EQ(modeOf(directory), 0700u);
    EXPECT_EQ(modeOf(storage.cachePath()), 0600u);
    EXPECT_EQ(modeOf(*storage.sessionPath()), 0600u);
    EXPECT_EQ(QDir(directory).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"vault-cache.json", "vault-session.json"}));

    // An existing directory that others could read is closed again at the next save.
    ASSERT_EQ(::chmod(QFile::encodeName(directory).constData(), 0755), 0);
    // Loosens the cache file too. The save has to end with 0600 again and must not carry over the
    // mode of the file it replaces.
    ASSERT_EQ(::chmod(QFile::encodeName(storage.cachePath()).constData(), 0644), 0);
    storage.save(testVault());
    EXPECT_EQ(modeOf(directory), 0700u);
    EXPECT_EQ(modeOf(storage.cachePath()), 0600u);
}

TEST(FileVaultStorage, MarksFilesExcludedFromBackupsWhereTheFileSystemAllows) {
    QTemporaryDir temp;
    const QByteArray probe = QFile::encodeName(temp.filePath("probe"));
    writeFile(temp.filePath("probe"), "x");
    // Tries an attribute on a file of the test's own first. That tells a file system without user
    // attributes, where the test is skipped, from a store that failed to set its mark.
    if (::setxattr(probe.constData(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    FileVaultStorage storage(temp.path());
    storage.save(testVault());
    char value[16] = {};
    const ssize_t size = ::getxattr(QFile::encodeName(storage.cachePath()).constData(),
                                    "user.xdg.robots.backup", value, sizeof value);
    // The attribute value has no terminating zero, so the returned size sets the length. If the
    // attribute is missing the size is -1, QByteArray then reads up to the first zero of the
    // cleared buffer, and the empty result fails the comparison.
    EXPECT_EQ(QByteArray(value, int(size)), "false");
}

TEST(FileVaultStorage, NeverWritesATokenInClear) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    CachedVault vault = testVault();
    vault.sessionToken = token;
    storage.save(vault);
    // Searches raw bytes instead of looking for a key, so the token is found under whatever name
    // and in whichever file it might have been written.
    EXPECT_FALSE(everythingIn(temp.path()).contains(token.toUtf8()));
    CachedVault expected = vault;
    expected.sessionToken.reset();
    EXPECT_EQ(storage.load(), expected);
}

TEST(FileVaultStorage, SplitsAnOlderSingleFileCacheAndDropsItsPlainToken) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    writeFile(storage.cachePath(), fixture("single-file-cache.json"));

    // The first load still hands over the plain token, for this session only.
    const std::optional<CachedVault> loaded = storage.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->sessionToken, token);
    EXPECT_EQ(loaded->sealedSession, QString("v1.SEALED"));
    EXPECT_EQ(loaded->revision, 7);
    EXPECT_EQ(loaded->items.value("i1").vaultId, std::nullopt);

    // On disk it is gone; the sealed session moved to the session file; unknown keys are dropped.
    EXPECT_FALSE(everythingIn(temp.path()).contains(token.toUtf8()));
    const JSONObject cache = objectIn(storage.cachePath());
    EXPECT_FALSE(cache.contains("sealedSession"));
    EXPECT_FALSE(cache.contains("futureKey"));
    // A row that was read without a vault id must be written without the key, not with a null or a
    // default in its place.
    EXPECT_FALSE(cache.value("items")->asObject()->value("i1")->asObject()->contains("vaultId"));
    EXPECT_EQ(objectIn(*storage.sessionPath()),
              (JSONObject{{"accountID", "acc-1"}, {"sealedSession", "v1.SEALED"}}));

    // The rewritten pair of files must give the same snapshot as the old single file did, apart
    // from the plain token, which only the first load returned.
    CachedVault expected = *loaded;
    expected.sessionToken.reset();
    EXPECT_EQ(FileVaultStorage(temp.path()).load(), expected);
}

TEST(FileVaultStorage, ReadsAPlainTokenOfAnOlderSessionFileUntilTheNextSave) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    CachedVault vault = testVault();
    // Without the sealed session, the plain token planted in the session file below is the only
    // session material there is.
    vault.sealedSession.reset();
    storage.save(vault);
    writeFile(*storage.sessionPath(), R"({"accountID":"acc-1","sessionToken":")" + token.toUtf8() + "\"}");

    const std::optional<CachedVault> loaded = storage.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->sessionToken, token);
    storage.save(*loaded);
    EXPECT_FALSE(everythingIn(temp.path()).contains(token.toUtf8()));
}

TEST(FileVaultStorage, IgnoresASessionFileOfAnotherAccountOrOneThatDoesNotRead) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    CachedVault vault = testVault();
    vault.sealedSession.reset();
    storage.save(vault);

    // The three cases are a session of a different account, text that is not JSON, and a session
    // that names no account. Each must load as if there were no session, and the load must leave
    // both files byte for byte as they were.
    for (const QByteArray& session : {QByteArray(R"({"accountID":"acc-2","sealedSession":"v1.OTHER"})"),
                                      QByteArray("{not json"), QByteArray(R"({"sealedSession":"v1.X"})")}) {
        writeFile(*storage.sessionPath(), session);
        const QByteArray cacheBefore = contents(storage.cachePath());
        EXPECT_EQ(storage.load(), vault) << session.toStdString();
        EXPECT_EQ(contents(storage.cachePath()), cacheBefore);
        EXPECT_EQ(contents(*storage.sessionPath()), session);
    }
}

TEST(FileVaultStorage, WithoutASessionDirectoryKeepsNoSessionMaterial) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path(), std::nullopt);
    storage.save(testVault());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vault-cache.json"});
    EXPECT_EQ(storage.load()->sealedSession, std::nullopt);

    // With no place for a session file, the older layout is not split: the load drops the session
    // fields from the result only, and the cache file keeps its bytes.
    const QByteArray single = fixture("single-file-cache.json");
    writeFile(storage.cachePath(), single);
    const std::optional<CachedVault> loaded = storage.load();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->hasSessionFields());
    EXPECT_EQ(contents(storage.cachePath()), single);
}

TEST(FileVaultStorage, ReadsDefaultsAndRefusesDamagedFiles) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    const QByteArray account = sampleAccount().toJSON().serialized();
    // Deliberately left without its closing brace, so that each case can add further members and
    // then close the object, or fail to.
    const QByteArray head = R"({"serverURL":"https://vault.example.com","account":)" + account;

    writeFile(storage.cachePath(), head + "}");
    const CachedVault minimal = storage.load().value();
    EXPECT_EQ(minimal, CachedVault("https://vault.example.com", sampleAccount()));

    // Of a row only the id and the revision are required; the other fields become false, empty or
    // absent. A higher version number is kept as read and is no reason to refuse the file.
    writeFile(storage.cachePath(), head + R"(,"version":2,"items":{"i1":{"id":"i1","revision":3}}})");
    const CachedVault later = storage.load().value();
    EXPECT_EQ(later.version, 2);
    EXPECT_EQ(later.items.value("i1"), (Row{"i1", 3, false, std::nullopt, "", std::nullopt, std::nullopt}));

    // The flag tells which exception is due: true for text that does not parse as JSON, false for
    // valid JSON whose content does not fit a snapshot.
    const std::pair<QByteArray, bool> damaged[] = {
        {"{\"serverURL\":", true},                         // not JSON
        {"[]", false},                                     // not an object
        {"{\"account\":" + account + "}", false},          // no server address
        {head + R"(,"items":{"i1":{"id":"i1"}}})", false}, // a row without revision
        {head + R"(,"version":"1"})", false},              // wrong kind
        {head + R"(,"items":[]})", false},                 // rows not an object
        {head + R"(,"heldWrites":{}})", false},            // held writes not a list
    };
    for (const auto& [bytes, isJSONError] : damaged) {
        writeFile(storage.cachePath(), bytes);
        if (isJSONError)
            EXPECT_THROW(storage.load(), JSONCodingError) << bytes.toStdString();
        else
            EXPECT_THROW(storage.load(), WireDecodingError) << bytes.toStdString();
        EXPECT_EQ(contents(storage.cachePath()), bytes); // left for the next save to replace
    }
}

TEST(FileVaultStorage, SetsAsideAHeldWriteThatDoesNotReadAndWritesItBackAsItWas) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    CachedVault vault = testVault();
    HeldWrite item;
    item.id = "i1";
    item.data = "v1.ITEM";
    item.baseRevision = 41;
    const HeldWrite move = HeldWrite::move("i2", "vault-2", 42);
    const QByteArray unreadable[] = {
        R"({"kind":"item","id":"i3"})",                                  // a save without its row
        R"({"kind":"move","id":"i3"})",                                  // a move without its target
        R"({"kind":"forgetItem","id":"i3","data":"v1.X"})",              // a kind this version does not know
        R"({"kind":"item","id":"i3","data":"v1.X","baseRevision":"3"})", // a field of the wrong kind
        R"({"id":"i3","data":"v1.X"})",                                  // no kind
        R"("item")",                                                     // not an object
    };
    for (const QByteArray& entry : unreadable) {
        SCOPED_TRACE(entry.toStdString());
        vault.heldWrites = {item, move};
        storage.save(vault);
        JSONObject file = objectIn(storage.cachePath());
        JSONArray held = file.arrayValue("heldWrites").value();
        // Puts the unreadable entry between the two good ones, so the file holds item, entry,
        // move. The read must step over it and still deliver item and move in order, with the
        // entry kept apart in its own list.
        held.insert(1, JSONValue::parse(entry));
        file.set("heldWrites", held);
        writeFile(storage.cachePath(), JSONValue(file).serialized());

        const CachedVault loaded = storage.load().value();
        EXPECT_EQ(loaded.heldWrites, (QList<HeldWrite>{item, move}));
        EXPECT_EQ(loaded.unreadableHeldWrites, QList<JSONValue>{JSONValue::parse(entry)});
        EXPECT_EQ(storage.loadHead()->unreadableHeldWrites, loaded.unreadableHeldWrites);

        CachedVault sent = loaded;
        // Empties the readable list as if those writes had been sent. The entry that could not be
        // read must still be saved, so that it is not lost.
        sent.heldWrites.clear();
        storage.save(sent);
        // Parsing and serializing the expected text as well makes spacing irrelevant, so only the
        // content and the order of keys are compared.
        EXPECT_EQ(objectIn(storage.cachePath()).value(QLatin1StringView("heldWrites"))->serialized(),
                  JSONValue::parse("[" + entry + "]").serialized());
    }
}

// How a read ended, for comparing the head read with the full one.
template <typename Read> std::string outcomeOf(Read read) {
    // Handlers are tried in order, so the two specific errors must stand before the general one,
    // or they would be reported as another failure. The names returned let two reads be compared
    // even when both throw.
    try {
        return read() ? "snapshot" : "nothing";
    } catch (const JSONCodingError&) {
        return "JSONCodingError";
    } catch (const WireDecodingError&) {
        return "WireDecodingError";
    } catch (const std::exception&) {
        return "another failure";
    }
}

TEST(FileVaultStorage, ReadsTheHeadUnderTheRulesOfTheFullReadWithoutItsRowsAndWritesNothing) {
    const QByteArray account = sampleAccount().toJSON().serialized();
    const QByteArray head = R"({"serverURL":"https://vault.example.com","account":)" + account;
    const QByteArray rows = R"("items":{"i1":{"id":"i1","revision":3,"vaultId":"default"}},)"
                            R"("folders":{"f1":{"id":"f1","revision":4,"data":"v1.F"}},)"
                            R"("vaults":{"v2":{"id":"v2","revision":5,"protectedKey":"v1.K"}})";
    const QByteArray files[] = {
        head + "}",                        // the least a file holds
        fixture("single-file-cache.json"), // an older layout
        head + ",\"revision\":9," + rows + R"(,"lastSyncAt":"2024-01-03T00:00:00.000Z"})",
        head + R"(,"version":2,"futureKey":{"items":[]},"big":123456789012345678901234})",
        "\n { \"account\" : " + account + " ,\n \"serverURL\" : \"https://x.example.com\" } \n",
        head + R"(,"revision":1,"items":null,"revision":8})", // the last of a repeated key
        head + R"(,"items":{"i1":[]},"items":{}})",           // likewise for the rows
        head + R"(,"sealedSession":"v1.S","sessionToken":"plain"})",
        head + R"(,"version":"1"})", // wrong kinds
        head + R"(,"items":[]})",
        head + R"(,"\u0069tems":"x"})",
        head + R"(,"vaults":{},"vaults":7})",
        head + R"(,"lastSyncAt":5})",
        head + R"(,"account":{}})",
        "{\"account\":" + account + "}", // no server address
        "[]",
        "\"text\"",
        "", // not JSON
        "{\"serverURL\":",
        head + ",\"items\":{\"i1\":{}}",
        head + "} {}",
        head + ",\"lastSyncAt\":tru}",
        head + ",\"lastSyncAt\":\"\xff\"}", // not UTF-8
        head + ",\"items\":{\"i1\":{\"id\":\"\xc3\"}}}",
        head + R"(,"items":{"i1":{"id":"i1","revision":3,"data":"}]\"{[\\","updatedAt":"\\\\"}},)"
               R"("lastSyncAt":"}{\"\\","folders":{"f\"}":{"id":"f1","revision":4}}})", // escapes
        head + R"(,"items":{"i1":[}},"revision":2})", // brackets that do not match
    };
    for (const QByteArray& bytes : files) {
        QTemporaryDir temp;
        FileVaultStorage storage(temp.path());
        writeFile(storage.cachePath(), bytes);
        // The same when the head was read ahead, on another thread.
        storage.readHeadAhead();
        std::optional<CachedVault> ahead;
        // The lambda fills the outer variable and also returns the value, so both the kind of
        // outcome and the content can be compared. If the read throws, the variable stays empty,
        // and two failed reads compare equal.
        const std::string aheadOutcome = outcomeOf([&] { return ahead = storage.loadHead(); });
        std::optional<CachedVault> read;
        const std::string headOutcome = outcomeOf([&] { return read = storage.loadHead(); });
        EXPECT_EQ(aheadOutcome, headOutcome) << bytes.toStdString();
        EXPECT_EQ(ahead, read) << bytes.toStdString();
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{FileVaultStorage::fileName()})
            << bytes.toStdString();
        EXPECT_EQ(contents(storage.cachePath()), bytes); // nothing is rewritten or split here
        // The full read has to come last, because loading an older single-file cache rewrites it
        // and adds a session file, which would upset the checks on the directory and the bytes
        // above.
        std::optional<CachedVault> full;
        EXPECT_EQ(headOutcome, outcomeOf([&] { return full = storage.load(); })) << bytes.toStdString();
        if (read && full) {
            EXPECT_FALSE(read->rowsLoaded);
            EXPECT_EQ(*read, full->head()) << bytes.toStdString();
        }
    }

    // The rows themselves are left for the full read to check.
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    // The head read passes over what is inside a row, so a missing revision or a broken word there
    // goes unnoticed until the full read. The same broken word in a field of the head, such as
    // lastSyncAt above, has to end both reads alike.
    const std::pair<QByteArray, std::string> damagedRows[] = {
        {head + R"(,"items":{"i1":{"id":"i1"}}})", "WireDecodingError"},
        {head + R"(,"folders":{"f1":{"id":tru}}})", "JSONCodingError"},
    };
    for (const auto& [bytes, failure] : damagedRows) {
        writeFile(storage.cachePath(), bytes);
        EXPECT_EQ(storage.loadHead(), CachedVault("https://vault.example.com", sampleAccount()).head());
        EXPECT_EQ(outcomeOf([&] { return storage.load(); }), failure);
    }
    QFile::remove(storage.cachePath());
    EXPECT_EQ(storage.loadHead(), std::nullopt);
}

// A head has no rows loaded, so storing it as a full snapshot would replace the saved rows with
// none. Both stores must refuse it with an exception and still hold the complete snapshot
// afterwards.
TEST(VaultStorage, NeverSavesASnapshotWithoutItsRows) {
    QTemporaryDir temp;
    FileVaultStorage files(temp.path());
    MemoryVaultStorage memory(testVault());
    files.save(testVault());
    const QByteArray cache = contents(files.cachePath());
    const QByteArray session = contents(*files.sessionPath());
    for (VaultStorage* storage : {static_cast<VaultStorage*>(&files), static_cast<VaultStorage*>(&memory)}) {
        const CachedVault head = storage->loadHead().value();
        EXPECT_EQ(head, testVault().head());
        EXPECT_THROW(storage->save(head), VaultStorageError);
        EXPECT_EQ(storage->load(), testVault());
    }
    EXPECT_EQ(contents(files.cachePath()), cache);
    EXPECT_EQ(contents(*files.sessionPath()), session);
}

TEST(FileVaultStorage, ClearRemovesBothFilesAndASessionFileAloneIsNeverRead) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    storage.clear(); // nothing there: no error
    storage.save(testVault());
    storage.clear();
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(storage.load(), std::nullopt);

    // A session is of no use without the cache it belongs to, so this file alone counts as no
    // snapshot at all.
    writeFile(*storage.sessionPath(), R"({"accountID":"acc-1","sealedSession":"v1.SEALED"})");
    EXPECT_EQ(storage.load(), std::nullopt);
}

TEST(FileVaultStorage, AFailedWriteThrowsAndLeavesNoTemporaryFile) {
    QTemporaryDir temp;
    writeFile(temp.filePath("plain-file"), "x");
    // A directory cannot be made below a regular file, so this save fails before it can write
    // anything.
    EXPECT_THROW(FileVaultStorage(temp.filePath("plain-file/Quiventra")).save(testVault()),
                 VaultStorageError);

    // The rename cannot replace a directory standing where the cache file belongs.
    FileVaultStorage storage(temp.filePath("data"));
    ASSERT_TRUE(QDir().mkpath(storage.cachePath() + "/inside"));
    EXPECT_THROW(storage.save(testVault()), VaultStorageError);
    // The directory that blocks the rename is not listed, since only files are asked for. An empty
    // list means that neither a temporary file nor a session file was left by the failed save.
    EXPECT_TRUE(QDir(storage.directory()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The temporary files in the directory, by name.
QStringList temporaries(const QString& directory) {
    return QDir(directory).entryList({".vault-*.json.*"}, QDir::Files | QDir::Hidden);
}

// Whether both files have a temporary file among these names.
bool eachFileHasATemporary(const QStringList& names) {
    const auto has = [&names](const char* prefix) {
        return std::any_of(names.begin(), names.end(),
                           [prefix](const QString& name) { return name.startsWith(prefix); });
    };
    return has(".vault-cache.json.") && has(".vault-session.json.");
}

// Child processes that rewrite each of the two files over and over, killed once each has a temporary
// file of its own on disk: what a crash in the middle of a save leaves. Each writes the file's own
// document, padded with white space to be large enough that a writer is nearly always mid-write; a
// write that a loaded machine lets complete leaves the same document. A writer that ended its write
// between the look and the kill leaves nothing, so writers are started again until both files have
// a temporary one left behind.
void killWritersMidSave(const FileVaultStorage& storage) {
    for (int attempt = 0; attempt < 20 && !eachFileHasATemporary(temporaries(storage.directory()));
         ++attempt) {
        QList<pid_t> writers;
        for (const QString& path : {storage.cachePath(), *storage.sessionPath()}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Trimming first keeps the file from growing: a write that completed in an earlier
            // attempt left its padding, and 32 MiB more would be added each time. The bytes are
            // prepared before the fork, so the child only has to write.
            const QByteArray bytes = file.readAll().trimmed() + QByteArray(32 << 20, ' ');
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // The child must never leave this loop, or it would go on running the tests as a
                // second copy of the process. Only the kill below ends it.
                for (;;)
                    AtomicFile::write(bytes, path, storage.directory());
            }
            writers.append(pid);
        }
        // Looks about once a millisecond, for some ten seconds at most, before the writers are
        // killed anyway and the outer loop starts another attempt.
        for (int wait = 0; wait < 10000 && !eachFileHasATemporary(temporaries(storage.directory())); ++wait)
            QThread::msleep(1);
        // SIGKILL cannot be caught, so the child gets no chance to remove its temporary file.
        // Waiting for each child ensures it is gone, with its descriptors and locks, before the
        // caller looks at what it left.
        for (const pid_t pid : writers) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
}

TEST(FileVaultStorage, OpeningAndClearingRemoveWhatAKilledWriterLeftBehind) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    storage.save(testVault());

    killWritersMidSave(storage);
    ASSERT_GE(temporaries(temp.path()).size(), 2);
    EXPECT_EQ(storage.load(), testVault()); // the files themselves are whole: the old content
    EXPECT_EQ(temporaries(temp.path()), QStringList());

    killWritersMidSave(storage);
    ASSERT_GE(temporaries(temp.path()).size(), 2);
    storage.clear();
    // System widens the listing to entries such as sockets and broken links, so the directory must
    // be truly empty.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

TEST(FileVaultStorage, LeavesTheTemporaryFileOfALiveWriterAndFilesOfOtherNames) {
    QTemporaryDir temp;
    FileVaultStorage storage(temp.path());
    storage.save(testVault());
    // This name has the form of a leftover of the cache file and is removed once nobody holds it.
    // The two below differ in the ending or in the file they belong to, and must stay.
    const QString held = temp.filePath(".vault-cache.json.Ab12Cd");
    writeFile(held, "{");
    writeFile(temp.filePath(".vault-cache.json.longer-name"), "{");
    writeFile(temp.filePath(".other.json.Ab12Cd"), "{");
    // An flock lock belongs to the open file, not to the process, so the store's own attempt to
    // lock the same file conflicts with this one even within one process. That lets the test play
    // the live writer without a fork.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    storage.load();
    EXPECT_TRUE(QFileInfo::exists(held));
    ::close(fd);
    // Closing the only descriptor released the lock, so the same file now counts as left behind
    // and this load removes it.
    storage.load();
    EXPECT_FALSE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(".vault-cache.json.longer-name")));
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(".other.json.Ab12Cd")));
}

// A reader clearing stale temporary files while a writer has just made its own: the writer's file is
// never taken from under it, however the two interleave.
TEST(AtomicFile, AWriteIsNeverLostToAConcurrentRemovalOfStaleTemporaries) {
    QTemporaryDir temp;
    const QString path = temp.filePath("file.json");
    std::atomic<bool> writing{true};
    std::thread remover([&] {
        while (writing)
            AtomicFile::removeStaleTemporaries(path);
    });
    int failed = 0;
    for (int i = 0; i < 500; ++i) {
        // Failures are counted, not thrown onwards: an exception leaving the loop would destroy
        // the thread while it can still be joined, and that ends the whole program.
        try {
            AtomicFile::write(QByteArray::number(i), path, temp.path());
        } catch (const VaultStorageError&) {
            ++failed;
        }
    }
    // Has to come before the join, since the remover runs until it sees this change.
    writing = false;
    remover.join();
    EXPECT_EQ(failed, 0);
    // The loop writes 0 to 499, so the last number shows that the final write arrived whole.
    EXPECT_EQ(contents(path), "499");
}

// An empty store answers with no snapshot, both before the first save and after a clear, just as
// the file store does when its cache file is missing.
TEST(MemoryVaultStorage, HoldsOneSnapshot) {
    MemoryVaultStorage storage;
    EXPECT_EQ(storage.load(), std::nullopt);
    storage.save(testVault());
    EXPECT_EQ(storage.load(), testVault());
    storage.clear();
    EXPECT_EQ(storage.load(), std::nullopt);
}
