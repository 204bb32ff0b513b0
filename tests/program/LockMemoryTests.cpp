// A lock leaves no item secret and no key in the program's memory. The whole program runs here,
// against the local server: items with secrets of their own are saved through the engine and through
// the editor, one is shown in the detail with its password revealed and copied, and a second vault
// is made; then the test reads its own memory (every readable mapping) and counts the copies of
// each secret in UTF-8 and UTF-16, and of each key's raw bytes. Before the lock it finds every
// secret and every vault key the program holds, so the scan can fail; after the lock, after three
// more unlock and lock rounds, and after a log-out, it finds none of them, nor the master key or
// its two subkeys, which the program holds only while it derives.
#include "ProgramDriver.h"
#include "SecretMemoryScan.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FailureCode.h"
#include "tests/support/GnomeKeyring.h"
#include "tests/support/ServerRequests.h"

#include "App/design/FieldRow.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassSegmented.h"
#include "App/model/AppModel.h"
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/model/VaultID.h"
#include "QuiventraKit/model/Wipe.h"
#include "QuiventraKit/platform/VaultPaths.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <sodium.h>
#include <thread>

using namespace quiventra;
using namespace quiventra::test;

namespace {

constexpr char lowerAlphanumeric[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr char digits[] = "0123456789";
constexpr char base32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

class LockMemory : public ProgramDriver {
protected:
    static inline std::unique_ptr<GnomeKeyring> keyring;
    static inline std::unique_ptr<DevServerProcess> server;

    static void SetUpTestSuite() {
        keyring = std::make_unique<GnomeKeyring>();
        server = std::make_unique<DevServerProcess>();
    }
    static void TearDownTestSuite() {
        server.reset();
        keyring.reset();
    }

    SecretMemoryScan secrets;
    const int master = secrets.add("master password", lowerAlphanumeric, 24);
    // Saved through the engine: a login (its first password kept in the history), a card, an identity.
    const int password = secrets.add("password", lowerAlphanumeric, 22);
    const int oldPassword = secrets.add("password history", lowerAlphanumeric, 22);
    const int notes = secrets.add("notes", lowerAlphanumeric, 40);
    const int totp = secrets.add("one-time-code key", base32, 32);
    const int field = secrets.add("custom-field value", lowerAlphanumeric, 20);
    const int cardNumber = secrets.add("card number", digits, 16);
    const int cardCode = secrets.add("card code", digits, 10);
    const int phone = secrets.add("identity number", digits, 14);
    // Typed into the editor: a login and a secure note.
    const int typedPassword = secrets.add("typed password", lowerAlphanumeric, 22);
    const int typedTotp = secrets.add("typed one-time-code key", base32, 32);
    const int typedNotes = secrets.add("typed notes", lowerAlphanumeric, 30);
    QString loginID;
    // The keys, added once the program has made them: master key and subkeys come and go with each
    // unlock, the vault keys are held while it is unlocked.
    std::vector<int> transientKeys, heldKeys;
    int sentAuthKey = -1; // the authentication key as the text a request carries

    VaultClient& vault() const { return program->app().vault(); }
    bool unlocked() const { return vault().state() == VaultClient::State::unlocked; }

    // Hands a secret to the program by typing it; the test's own text is zeroed after.
    void typeSecret(const char* name, int secret) {
        QString text = secrets.plain(secret);
        type(name, text);
        Wipe::release(text);
    }

    void signUp(const QString& email = QStringLiteral("memory@example.com")) {
        defaults.setValue(QStringLiteral("serverURL"), QString::fromStdString(server->baseUrl()));
        start();
        if (vault().state() != VaultClient::State::loggedOut)
            logOut(); // the account an earlier test left
        ASSERT_TRUE(eventually([&] { return shown("auth.mode"); }));
        choose(find<GlassSegmented>("auth.mode"), 1);
        ASSERT_TRUE(eventually([&] { return shown("auth.confirm"); }));
        type("auth.email", email);
        typeSecret("auth.password", master);
        typeSecret("auth.confirm", master);
        click("auth.submit");
        ASSERT_TRUE(eventually([&] { return unlocked() && shown("mainView"); }));
    }

    SaveOutcome save(VaultItem item) { return awaitTask(vault().saveItem(std::move(item))); }

    void saveThroughTheEngine() {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        VaultItem login(ItemType::login, QStringLiteral("Engine login"), VaultID::newID(), now);
        login.login->password = secrets.plain(oldPassword);
        login.login->totp = secrets.plain(totp);
        login.notes = secrets.plain(notes);
        login.fields.append(CustomField(QStringLiteral("PIN"), secrets.plain(field), true));
        VaultItem saved = save(std::move(login)).item;
        saved.login->password = secrets.plain(password); // the first one goes to the history
        loginID = save(std::move(saved)).item.id;

        VaultItem card(ItemType::card, QStringLiteral("Engine card"), VaultID::newID(), now);
        card.card->number = secrets.plain(cardNumber);
        card.card->code = secrets.plain(cardCode);
        save(std::move(card));
        VaultItem identity(ItemType::identity, QStringLiteral("Engine identity"), VaultID::newID(), now);
        identity.identity->phone = secrets.plain(phone);
        save(std::move(identity));
        ASSERT_TRUE(eventually([&] { return listedItems() == 3; }));
    }

    void saveThroughTheEditor() {
        trigger("command.newLogin");
        ASSERT_TRUE(eventually([&] { return shown("editor.name"); }));
        QPointer<QDialog> sheet = qobject_cast<QDialog*>(find<QWidget>("editor.name")->window());
        type("editor.name", QStringLiteral("Editor login"));
        typeSecret("editor.password", typedPassword);
        typeSecret("editor.totp", typedTotp);
        click("editor.save");
        ASSERT_TRUE(eventually([&] { return !sheet && listedItems() == 4; }));

        trigger("command.newSecureNote");
        ASSERT_TRUE(eventually([&] { return shown("editor.name"); }));
        sheet = qobject_cast<QDialog*>(find<QWidget>("editor.name")->window());
        type("editor.name", QStringLiteral("Editor note"));
        typeSecret("editor.notes", typedNotes);
        click("editor.save");
        ASSERT_TRUE(eventually([&] { return !sheet && listedItems() == 5; }));
    }

    void makeSecondVault() {
        const Vault made = awaitTask(vault().createVault(QStringLiteral("Second vault")));
        ASSERT_FALSE(made.id.isEmpty());
    }

    // Works out the program's keys as a user with the password and the cache file could, and adds
    // them to the scan, once the cache holds `vaults` vaults besides the default one.
    void addKeys(qsizetype vaults = 1) {
        ASSERT_TRUE(vault().account());
        const Account account = *vault().account();
        std::optional<CachedVault> cache; // once the program has written the second vault
        ASSERT_TRUE(eventually([&] {
            cache = FileVaultStorage(VaultPaths::cacheDirectory(VaultPaths::appGroup),
                                     VaultPaths::privateDirectory())
                        .load();
            return cache && cache->vaults.size() == vaults;
        }));
        onKeyThread([&] {
            const DerivedKeys derived = addDerivedKeys("", master, account.salt, account.kdf);
            sentAuthKey = derived.sentAuthKey;
            const SecretBytes accountKey =
                VaultCrypto::open(derived.kek, account.protectedVaultKey, AD::vaultKey);
            heldKeys = {secrets.addBytes("account vault key", accountKey.view())};
            for (const Row& row : cache->vaults) {
                const SecretBytes key = VaultCrypto::open(accountKey, *row.protectedKey, AD::vault(row.id));
                heldKeys.push_back(secrets.addBytes("key of vault " + row.id.toStdString(), key.view()));
            }
        });
    }

    // Runs `work` on a thread of its own, whose stack is zeroed before it ends, with keys that zero
    // themselves: every copy the scan counts is the program's.
    static void onKeyThread(const std::function<void()>& work) {
        std::thread([&] {
            work();
            sodium_stackzero(stackWipe);
        }).join();
    }

    struct DerivedKeys {
        SecretBytes kek;
        int sentAuthKey; // the authentication key as the text a request carries
    };
    // Adds to the scan what the password makes with that salt and settings, which the program holds
    // only while it derives or sends: the master key, the authentication key, also as text, and the
    // key-encryption key. On a key thread.
    DerivedKeys addDerivedKeys(const std::string& which, int password, const QString& salt,
                               const KdfParams& kdf) {
        QString text = secrets.plain(password);
        const SecretBytes masterKey = VaultCrypto::deriveMasterKey(text, Base64URL::decode(salt), kdf);
        Wipe::release(text);
        VaultCrypto::Subkeys subkeys = VaultCrypto::deriveSubkeys(masterKey);
        QByteArray sent = Base64URL::encode(subkeys.authKey.view()).toLatin1();
        DerivedKeys derived{std::move(subkeys.kek),
                            secrets.addText(which + "authentication key as sent", sent)};
        Wipe::release(sent);
        transientKeys.insert(transientKeys.end(),
                             {secrets.addBytes(which + "master key", masterKey.view()),
                              secrets.addBytes(which + "authentication key", subkeys.authKey.view()),
                              secrets.addBytes(which + "key-encryption key", derived.kek.view()),
                              derived.sentAuthKey});
        return derived;
    }

    static constexpr size_t stackWipe = 256 * 1024;

    QAbstractItemView* itemList() const { return find<QAbstractItemView>("list.items"); }
    int listedItems() const { return itemList() ? itemList()->model()->rowCount() : -1; }

    // The engine's login in the detail, its password shown and copied through the clipboard.
    void showRevealAndCopy() {
        QAbstractItemView* list = itemList();
        ASSERT_TRUE(list);
        const int idRole = list->model()->roleNames().key("itemID");
        QModelIndex row;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            if (list->model()->index(i, 0).data(idRole).toString() == loginID)
                row = list->model()->index(i, 0);
        ASSERT_TRUE(row.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        ASSERT_TRUE(eventually([&] { return shown("detail.name"); }));
        FieldRow* passwordRow = nullptr;
        for (FieldRow* fieldRow : find<QWidget>("detail")->findChildren<FieldRow*>())
            if (fieldRow->label() == u"Password" && fieldRow->isVisible())
                passwordRow = fieldRow;
        ASSERT_TRUE(passwordRow && passwordRow->revealButton());
        QTest::mouseClick(passwordRow->revealButton(), Qt::LeftButton);
        ASSERT_TRUE(passwordRow->isRevealed());
        QTest::mouseClick(passwordRow->copyButton(), Qt::LeftButton);
        ASSERT_TRUE(clipboard.hasPendingSecret());
        QApplication::processEvents(); // painted, as a user sees it
    }

    // As the user locks: the copied password goes from the clipboard with the lock.
    void lock() {
        key(Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(eventually([&] { return vault().state() == VaultClient::State::locked; }));
        ASSERT_TRUE(eventually([&] { return shown("unlock.password"); }));
        EXPECT_FALSE(clipboard.hasPendingSecret());
        const QMimeData* onClipboard = QGuiApplication::clipboard()->mimeData();
        EXPECT_TRUE(!onClipboard || onClipboard->formats().isEmpty());
        settle();
    }

    void unlock() {
        typeSecret("unlock.password", master);
        click("unlock.submit");
        ASSERT_TRUE(eventually([&] { return unlocked() && shown("mainView") && listedItems() == 5; }));
    }

    void logOut() {
        key(Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(eventually([&] { return shown("unlock.logout"); }));
        click("unlock.logout");
        ASSERT_TRUE(eventually([&] { return shown("unlock.logoutConfirmation"); }));
        click("unlock.confirmLogout");
        ASSERT_TRUE(eventually(
            [&] { return vault().state() == VaultClient::State::loggedOut && shown("auth.email"); }));
        settle();
    }

    // The screens that went are deleted, and the program is idle.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    // A lock during an account operation whose request the server holds: the operation is not
    // stopped (its outcome still counts), yet within a moment of the lock, long before the reply,
    // none of the account's keys is left, nor the request's text of them. The pool thread that sent
    // the request zeroes it as it goes out, so the scan may look again until that has happened.
    void lockDuringHeldRequest(const char* when) {
        program->app().deviceDidLockOrSleep(); // as the screen saver's signal locks
        ASSERT_TRUE(eventually([&] { return vault().state() == VaultClient::State::locked; }));
        settle();
        eventually([&] {
            const QList<SecretMemoryScan::Copies> copies = secrets.scan();
            return std::all_of(copies.begin(), copies.end(), [](const auto& c) { return c.total() == 0; });
        });
        expectNoCopies(when);
    }

    // What a held request to `path` sent, as JSON; the caller lets go of it before a scan.
    QJsonObject sentTo(const QString& path) const {
        const QList<QJsonObject> sent = requestsTo(*server, "POST", path);
        return sent.isEmpty() ? QJsonObject() : bodyOf(sent.first());
    }

    // The scan looks for what the program sent: the secret's text is that of the request.
    void expectSent(int secret, const QJsonValue& sent) const {
        QString expected = secrets.plain(secret);
        EXPECT_TRUE(sent.toString() == expected) << secrets.name(secret);
        Wipe::release(expected);
    }

    void expectNoCopies(const char* when) {
        const QList<SecretMemoryScan::Copies> copies = secrets.scan();
        for (int secret = 0; secret < secrets.size(); ++secret) {
            EXPECT_EQ(copies[secret].utf8, 0) << secrets.name(secret) << ", UTF-8, " << when;
            EXPECT_EQ(copies[secret].utf16, 0) << secrets.name(secret) << ", UTF-16, " << when;
        }
    }
};

} // namespace

// The scan finds what is there: a text the test plants in either encoding, and every item secret
// while the vault is open; and once a planted text is wiped, nothing of it.
TEST_F(LockMemory, NoItemSecretOutlivesALockOrALogOut) {
    SecretMemoryScan planted;
    const int canary = planted.add("canary", lowerAlphanumeric, 24);
    QString utf16 = planted.plain(canary);
    QByteArray utf8 = planted.plainUtf8(canary);
    const SecretMemoryScan::Copies seen = planted.scan().first();
    EXPECT_EQ(seen.utf8, 1);
    EXPECT_EQ(seen.utf16, 1);
    Wipe::release(utf16);
    Wipe::release(utf8);
    EXPECT_EQ(planted.scan().first().total(), 0);

    signUp();
    saveThroughTheEngine();
    saveThroughTheEditor();
    makeSecondVault();
    showRevealAndCopy();
    addKeys();
    const QList<SecretMemoryScan::Copies> open = secrets.scan();
    for (int secret = 0; secret < secrets.size(); ++secret)
        if (secret != master && std::count(transientKeys.begin(), transientKeys.end(), secret) == 0)
            EXPECT_GT(open[secret].total(), 0) << secrets.name(secret) << " while unlocked";

    lock();
    expectNoCopies("after the lock");
    for (int round = 1; round <= 3; ++round) {
        unlock();
        showRevealAndCopy();
        lock();
        const std::string when = "after unlock and lock round " + std::to_string(round);
        expectNoCopies(when.c_str());
    }
    unlock();
    showRevealAndCopy();
    logOut();
    expectNoCopies("after the log-out");
    quit();
}

// A lock while a save waits for the server's reply: the save ends with the lock, and with it the
// vault key and the text it was saving leave memory, long before the server answers.
TEST_F(LockMemory, ALockDuringAHeldSaveLeavesNeitherTheKeyNorTheSavedText) {
    signUp(QStringLiteral("held@example.com"));
    addKeys(0);
    server->clearScripts();
    server->scriptReply(
        R"({"method": "PUT", "pathPrefix": "/api/v1/items/", "status": 503, "delayMs": 60000})");
    VaultItem login(ItemType::login, QStringLiteral("Held login"), VaultID::newID(),
                    QDateTime::currentDateTimeUtc());
    login.login->password = secrets.plain(password);
    login.notes = secrets.plain(notes);
    QCoro::Task<SaveOutcome> saving = vault().saveItem(std::move(login));
    ASSERT_TRUE(eventually([&] { return !requestsTo(*server, "PUT", "/api/v1/items/").isEmpty(); }));

    program->app().deviceDidLockOrSleep(); // as the screen saver's signal locks
    EXPECT_TRUE(eventually([&] { return saving.isReady(); })) << "the save still waits for the server";
    if (saving.isReady()) // its caller lets go of it, as the editor does
        EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(saving)); }), VaultError::Code::locked);
    settle();
    expectNoCopies("after a lock during a held save");
    server->clearScripts();
    quit();
}

// A lock while a change of the master password waits for the server: the change goes on (the server
// may have taken it), but neither the old nor the new password's keys stay for it, nor the vault key.
TEST_F(LockMemory, ALockDuringAHeldPasswordChangeLeavesNoKeyOfTheAccount) {
    ASSERT_NO_FATAL_FAILURE(signUp(QStringLiteral("change@example.com")));
    addKeys(0);
    const int newMaster = secrets.add("new master password", lowerAlphanumeric, 24);
    const QString path = QStringLiteral("/api/v1/accounts/change-password");
    server->clearScripts();
    server->clearRequestLog(); // the program's copies only, and no large log to read
    server->scriptReply(R"({"path": "/api/v1/accounts/change-password", "status": 503, "delayMs": 60000})");
    QCoro::Task<> changing = vault().changePassword(secrets.plain(master), secrets.plain(newMaster));
    ASSERT_TRUE(eventually([&] { return !requestsTo(*server, "POST", path).isEmpty(); }));
    {
        const QJsonObject sent = sentTo(path);
        const QJsonObject kdf = sent["newKdf"].toObject();
        const KdfParams newKdf{kdf["alg"].toString(), kdf["opslimit"].toInteger(),
                               kdf["memlimit"].toInteger()};
        const QString newSalt = sent["newSalt"].toString();
        int newAuthKey = -1;
        onKeyThread([&] { newAuthKey = addDerivedKeys("new ", newMaster, newSalt, newKdf).sentAuthKey; });
        expectSent(newAuthKey, sent["newAuthKey"]);
        expectSent(sentAuthKey, sent["currentAuthKey"]);
    }

    lockDuringHeldRequest("after a lock during a held password change");
    EXPECT_FALSE(changing.isReady()) << "the change waits for the server's reply";
    server->clearScripts();
    quit();
}

// The same for a deletion of the account.
TEST_F(LockMemory, ALockDuringAHeldAccountDeletionLeavesNoKeyOfTheAccount) {
    ASSERT_NO_FATAL_FAILURE(signUp(QStringLiteral("deletion@example.com")));
    addKeys(0);
    const QString path = QStringLiteral("/api/v1/accounts/delete");
    server->clearScripts();
    server->clearRequestLog(); // the program's copies only, and no large log to read
    server->scriptReply(R"({"path": "/api/v1/accounts/delete", "status": 503, "delayMs": 60000})");
    QCoro::Task<> deleting = vault().deleteAccount(secrets.plain(master));
    ASSERT_TRUE(eventually([&] { return !requestsTo(*server, "POST", path).isEmpty(); }));
    expectSent(sentAuthKey, sentTo(path)["authKey"]);

    lockDuringHeldRequest("after a lock during a held account deletion");
    EXPECT_FALSE(deleting.isReady()) << "the deletion waits for the server's reply";
    server->clearScripts();
    quit();
}
