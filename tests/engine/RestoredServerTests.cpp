// A server restored from a backup, seen by devices that wrote to it after that backup: the restore
// is noticed also when the server went back to the very revision a device last synced from, what
// only a device still holds goes back to the server, and every device ends up showing what the
// server holds.
#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/VaultError.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

const QString keptNotice =
    QStringLiteral("The sync server was restored or replaced: its data is older than this "
                   "device's. Newer items on this device were kept.");
const QString sentBackNotice = keptNotice.chopped(1) + QStringLiteral(" and sent back to it.");

class RestoredServerSync : public SignedInAccount {
protected:
    // Makes the account of this address the one the fixture's helpers work on, with a fresh device.
    void useAccount(const QString& address) {
        email = address;
        registerAccount(email);
        const LoginResponse login = signIn();
        account = login.account;
        token = login.token;
        storage = std::make_shared<MemoryVaultStorage>();
        saveSession(*storage, token);
    }

    // The server as a backup taken at `backup` holds it: what was written since is gone, and the
    // item stored before it in the version it then had.
    void restore(qint64 backup, const VaultItem& before, qint64 storedAt) {
        server.rollback(email.toStdString(), backup);
        insertItem(before, storedAt);
    }

    static QMap<QString, QString> notesByName(const VaultClient& device) {
        QMap<QString, QString> notes;
        for (const VaultItem& item : device.items())
            notes.insert(item.name, item.notes);
        return notes;
    }

    static VaultItem edited(const VaultClient& device, const QString& id, const QString& notes) {
        VaultItem item = *device.item(id);
        item.notes = notes;
        return item;
    }
};

} // namespace

TEST_F(RestoredServerSync, ARestoreToTheRevisionOfTheLastSyncIsNoticedAfterThisDeviceSavedMore) {
    struct Case {
        const char* name;
        bool cacheFromBeforeTheRecord; // written before the highest revision was kept: the rows tell
    } cases[] = {{"the highest revision kept across a restart", false},
                 {"a cache from before that was kept", true}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useAccount(QStringLiteral("restored%1@example.com").arg(++run));
        const VaultItem before = loginItem("Edited after the sync");
        const qint64 storedAt = putItem(token, before);
        for (const char* name : {"Two", "Three", "Four", "Five"})
            putItem(token, loginItem(name));
        auto vault = unlockedEngine(storage);
        const qint64 lastSync = storage->load()->revision;
        ASSERT_EQ(lastSync, 5);

        // Five writes, which move the sync position no further: an edit, a new item, a folder, and a
        // vault with an item in it.
        awaitTask(vault->saveItem(edited(*vault, before.id, "after the sync")));
        awaitTask(vault->saveItem(loginItem("New")));
        const VaultFolder folder = awaitTask(vault->saveFolder(VaultFolder("Folder", newID())));
        const Vault office = awaitTask(vault->createVault("Office"));
        VaultItem inOffice = loginItem("In office");
        inOffice.vaultId = office.id;
        awaitTask(vault->saveItem(inOffice));
        ASSERT_EQ(storage->load()->revision, lastSync);

        // The program quits, the server goes back to that sync's revision, the program starts again.
        vault.reset();
        if (c.cacheFromBeforeTheRecord) {
            CachedVault older = *storage->load();
            older.highestRevision.reset();
            storage->save(older);
        }
        restore(lastSync, before, storedAt);
        vault = engine();
        unlock(*vault);
        awaitTask(vault->sync());
        EXPECT_EQ(vault->notice(), sentBackNotice);
        EXPECT_TRUE(storage->load()->heldWrites.isEmpty());

        auto other = unlockedEngine(secondDeviceStorage());
        const QMap<QString, QString> expected{{"Edited after the sync", "after the sync"},
                                              {"Two", ""},
                                              {"Three", ""},
                                              {"Four", ""},
                                              {"Five", ""},
                                              {"New", ""},
                                              {"In office", ""}};
        EXPECT_EQ(notesByName(*other), expected);
        EXPECT_TRUE(other->folder(folder.id));
        EXPECT_TRUE(other->vault(office.id));
        EXPECT_EQ(other->notice(), std::nullopt);
    }
}

TEST_F(RestoredServerSync, AfterARestoreBothDevicesShowTheCopyTheServerKeeps) {
    enum class There { laterEdit, deletion };
    struct Case {
        const char* name;
        bool newItemHere; // also written here after the backup, so sent back
        There there;      // what the other device did on the restored server
        QString notice;
        std::optional<QString> shownNotes; // the item's notes on both devices; none: it is gone
    } cases[] = {
        {"a later edit there", false, There::laterEdit, keptNotice, "second device"},
        {"a later edit there and a new item here", true, There::laterEdit, sentBackNotice, "second device"},
        {"a deletion there", false, There::deletion, keptNotice, std::nullopt},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useAccount(QStringLiteral("both%1@example.com").arg(++run));
        const VaultItem before = loginItem("Shared");
        const qint64 backup = putItem(token, before);
        auto here = unlockedEngine(storage);
        VaultClient::Clocks later; // the other device edits an hour after this one
        later.clock = [] {
            return QDateTime::currentDateTimeUtc().addSecs(3600);
        };
        auto there = unlockedEngine(secondDeviceStorage(), later);

        // Two writes here after the backup: the item's copy here ends above the other device's.
        awaitTask(here->saveItem(edited(*here, before.id, "first device")));
        if (c.newItemHere)
            awaitTask(here->saveItem(loginItem("New here")));
        else
            awaitTask(here->saveItem(edited(*here, before.id, "first device, again")));
        restore(backup, before, backup);
        if (c.there == There::laterEdit)
            awaitTask(there->saveItem(edited(*there, before.id, "second device")));
        else
            awaitTask(there->deleteItem(before.id));

        awaitTask(here->sync());
        EXPECT_EQ(here->notice(), c.notice);
        awaitTask(there->sync());
        for (VaultClient* device : {here.get(), there.get()}) {
            const std::optional<VaultItem> shown = device->item(before.id);
            EXPECT_EQ(shown ? std::optional<QString>(shown->notes) : std::nullopt, c.shownNotes);
            EXPECT_EQ(device->items().size(), c.newItemHere ? 2 : int(c.shownNotes.has_value()));
        }
        const Row kept = storage->load()->items.value(before.id);
        if (c.shownNotes) // and the cache holds the server's copy, not a row of the old history
            EXPECT_EQ(kept.revision, backup + 1);
    }
}
