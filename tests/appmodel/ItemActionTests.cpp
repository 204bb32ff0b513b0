/*
 * Checks what an action on an item leaves behind: the clipboard, the toast, the engine's copy and
 * the uploads the server received. Toggles, moves and deletions start their work and return, so a
 * test waits for savingItemIDs() to empty, for a callback or for a toast before it looks at the
 * outcome. Failures show as toasts rather than exceptions. The clipboard and the toasts run on
 * separate manual timers, so one can be moved without the other.
 */
#include "AppModelFixture.h"

#include "App/model/VaultDisplayName.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/tools/TOTP.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

using Copying = AppModelTest;
using Toasts = AppModelTest;

// Starts its tests with an open vault and the sync after the unlock finished, so the actions under
// test do not run into it.
class ItemActionsTest : public AppModelTest {
protected:
    void SetUp() override {
        AppModelTest::SetUp();
        unlockApp();
    }

    // Saves through the engine and returns the copy that came back. The save is itself an upload,
    // which uploadsOf() counts.
    VaultItem stored(const QString& name) {
        VaultItem item = loginItem(name);
        return awaitTask(vault().saveItem(item)).item;
    }

    int uploadsOf(const QString& id) const {
        return int(requestsTo(server, "PUT", "/api/v1/items/" + id).size());
    }
};

} // namespace

TEST_F(Copying, ASecretIsClearedAfter30SecondsAndPlainTextStays) {
    // Ten seconds pass after this reading, so an empty copy that wrongly counted as activity would
    // show as a later time.
    const QDateTime before = app->autoLock().lastActivity();
    advance(10);
    app->itemActions().copy("", "Password", true);
    EXPECT_EQ(pasteboard.changeCount(), 0);
    EXPECT_FALSE(app->toasts().toast());
    EXPECT_EQ(app->autoLock().lastActivity(), before);

    app->itemActions().copy("hunter2", "Password", true);
    EXPECT_EQ(toastText(), "Password copied · clears in 30 s");
    EXPECT_EQ(app->toasts().toast()->systemImage, "doc.on.doc.fill");
    EXPECT_EQ(app->autoLock().lastActivity(), now);
    // The extra type marks the content as concealed; the plain user name further down must not
    // carry it.
    EXPECT_TRUE(pasteboard.text(SecureClipboard::concealedType));
    clipboardTimers.advance(std::chrono::seconds(29));
    EXPECT_EQ(pasteboard.text(u"text/plain"), "hunter2");
    clipboardTimers.advance(std::chrono::seconds(1));
    EXPECT_TRUE(pasteboard.contents().isEmpty());

    app->itemActions().copy("ann", "Username", false);
    EXPECT_EQ(toastText(), "Username copied");
    EXPECT_FALSE(pasteboard.text(SecureClipboard::concealedType));
    // Twice the time after which a secret is cleared, and the user name is still there.
    clipboardTimers.advance(std::chrono::seconds(60));
    EXPECT_EQ(pasteboard.text(u"text/plain"), "ann");
}

TEST_F(Copying, TheOneTimeCodeIsCopiedAsASecretOrItsKeyIsReportedInvalid) {
    VaultItem item = loginItem("Mail");
    item.login->totp = "JBSWY3DPEHPK3PXP";
    app->itemActions().copyCode(item);
    // The expected code is worked out for `now`, the same clock the model reads, so the result
    // does not depend on when the test runs.
    const QString expected = TOTP::code(TOTP::parse(u"JBSWY3DPEHPK3PXP"), now.toSecsSinceEpoch()).code;
    EXPECT_EQ(pasteboard.text(u"text/plain"), expected);
    EXPECT_EQ(toastText(), "Code copied · clears in 30 s");

    const qint64 changes = pasteboard.changeCount();
    item.login->totp = "not a key!";
    app->itemActions().copyCode(item);
    EXPECT_EQ(toastText(), "The authenticator key on this item is not valid.");
    EXPECT_EQ(app->toasts().toast()->systemImage, "exclamationmark.triangle.fill");

    // An item with an empty key and a note, which has no login, copy nothing. The count below
    // covers these two and the invalid key together.
    item.login->totp = "";
    app->itemActions().copyCode(item);
    VaultItem note(ItemType::note, "Note", newID(), now);
    app->itemActions().copyCode(note);
    EXPECT_EQ(pasteboard.changeCount(), changes);
}

TEST_F(Toasts, EachReplacesTheLastAndLives2Point6SecondsFromItsOwnCall) {
    app->toasts().show("First", "checkmark.circle.fill");
    const QUuid first = app->toasts().toast()->id;
    // The first toast would end at 2.6 s. The second is shown at 1 s and lasts until 3.6 s, so
    // after a further 1.6 s it must still be there, and 1 s later it must be gone.
    timers.advance(std::chrono::seconds(1));
    app->toasts().show("First", "checkmark.circle.fill");
    EXPECT_NE(app->toasts().toast()->id, first);     // the same text again is a new toast
    timers.advance(std::chrono::milliseconds(1600)); // the first one's time is up, its clearing never runs
    EXPECT_EQ(toastText(), "First");
    timers.advance(std::chrono::milliseconds(1000));
    EXPECT_FALSE(app->toasts().toast());
}

TEST_F(ItemActionsTest, TwoQuickFavouriteTogglesSendOneUploadFromTheEnginesCopy) {
    const VaultItem item = stored("Mail");
    VaultItem stale = item;
    stale.favorite = true; // the caller's copy is out of date; the engine's mark is flipped
    app->itemActions().toggleFavorite(stale);
    app->itemActions().toggleFavorite(stale);
    // The item is marked as being saved as soon as the first call returns, and the second toggle
    // is dropped while that save runs.
    EXPECT_TRUE(app->itemActions().savingItemIDs().contains(item.id));
    ASSERT_TRUE(eventually([&] { return app->itemActions().savingItemIDs().isEmpty(); }));
    EXPECT_EQ(uploadsOf(item.id), 2); // the save above and one toggle
    // The engine held false, so flipping its own mark gives true. Flipping the caller's outdated
    // copy would have given false.
    EXPECT_TRUE(vault().item(item.id)->favorite);
    EXPECT_FALSE(app->toasts().toast());

    // An item the engine no longer holds is left alone.
    app->itemActions().toggleFavorite(loginItem("Gone"));
    EXPECT_TRUE(app->itemActions().savingItemIDs().isEmpty());
}

TEST_F(ItemActionsTest, AFailedFavouriteSaveShowsTheErrorText) {
    const VaultItem item = stored("Mail");
    // The failure is set up after the first save, which has to succeed so that there is an item to
    // toggle.
    server.scriptReply(QString(R"({"method": "PUT", "path": "/api/v1/items/%1", "status": 500,
                                   "body": {"error": "internal", "message": "boom"}})")
                           .arg(item.id)
                           .toStdString());
    app->itemActions().toggleFavorite(item);
    ASSERT_TRUE(eventually([&] { return app->itemActions().savingItemIDs().isEmpty(); }));
    ASSERT_TRUE(app->toasts().toast());
    EXPECT_EQ(app->toasts().toast()->systemImage, "exclamationmark.triangle.fill");
    // The engine keeps the old mark when the upload fails.
    EXPECT_FALSE(vault().item(item.id)->favorite);
}

TEST_F(ItemActionsTest, AMoveNamesItsTargetAndHandsOverTheCopy) {
    const VaultItem item = stored("Mail");
    const Vault untitled = awaitTask(vault().createVault("Team"));
    // The passed copy loses its name while the engine still knows the vault as "Team". The toast
    // then says "Untitled Vault", and vaultTag(), which asks the engine, says "Team".
    Vault shown = untitled;
    shown.name.clear(); // the toast names the vault as it was passed in
    std::optional<VaultItem> moved;
    app->itemActions().moveItem(item, shown, nullptr, [&](const VaultItem& copy) { moved = copy; });
    // The first move of this item is still under way, so this one is dropped together with its
    // callback.
    app->itemActions().moveItem(item, shown, nullptr,
                                [&](const VaultItem&) { ADD_FAILURE() << "a second move ran"; });
    ASSERT_TRUE(eventually([&] { return app->itemActions().savingItemIDs().isEmpty(); }));
    EXPECT_EQ(toastText(), "Moved to Untitled Vault");
    EXPECT_EQ(app->toasts().toast()->systemImage, "arrow.right.circle.fill");
    ASSERT_TRUE(moved);
    // A move makes a new item with its own id in the target vault, so the caller has to go on with
    // the copy it is handed.
    EXPECT_NE(moved->id, item.id);
    EXPECT_EQ(moved->vaultId, untitled.id);
    EXPECT_EQ(vaultTag(*moved, vault()), "Team");
    // An item in the default vault has no tag.
    EXPECT_EQ(vaultTag(item, vault()), std::nullopt);

    // Back into the default vault, for a caller that has gone meanwhile: no callback.
    auto caller = std::make_unique<QObject>();
    bool called = false;
    app->itemActions().moveItem(*moved, Vault::defaultVault(), caller.get(),
                                [&](const VaultItem&) { called = true; });
    // The caller goes before the event loop has run again, so the server's answer finds it gone.
    // The move still completes and shows its toast; the callback alone is left out.
    caller.reset();
    ASSERT_TRUE(eventually([&] { return app->itemActions().savingItemIDs().isEmpty(); }));
    EXPECT_EQ(toastText(), "Moved to My Vault");
    EXPECT_FALSE(called);

    // A vault id the engine does not know gives no tag, the same as the default vault.
    VaultItem elsewhere = item;
    elsewhere.vaultId = "nowhere";
    EXPECT_EQ(vaultTag(elsewhere, vault()), std::nullopt);
}

TEST_F(ItemActionsTest, DeletionsReportByToastAndStayQuietWhenAnotherDeviceWon) {
    const VaultItem item = stored("Mail");
    bool deleted = false;
    app->itemActions().deleteItem(item, nullptr, [&] { deleted = true; });
    ASSERT_TRUE(eventually([&] { return deleted; }));
    EXPECT_EQ(toastText(), "Item deleted");
    EXPECT_EQ(app->toasts().toast()->systemImage, "trash.fill");

    // Another device changed the item first: no toast, no callback, the engine's notice says why.
    const VaultItem kept = stored("Bank");
    VaultItem edited = kept;
    edited.name = "Bank (edited)";
    // The second session edits from the revision the app holds, so the server accepts it. The
    // app's `kept` is then one revision behind, and its deletion runs into the conflict.
    putItem(signIn().token, edited, kept.revision);
    // 3 s is longer than the 2.6 s a toast lives. Without this the old "Item deleted" would still
    // show and spoil the checks below.
    timers.advance(std::chrono::seconds(3)); // the earlier toast is gone
    ASSERT_FALSE(app->toasts().toast());
    bool called = false;
    app->itemActions().deleteItem(kept, nullptr, [&] { called = true; });
    // Neither a toast nor a callback comes in this case, so the engine's notice is the sign that
    // the deletion has been answered.
    ASSERT_TRUE(eventually([&] { return vault().notice().has_value(); }));
    // A sync that may follow the conflict has to end first, so that the checks below also cover
    // what it does.
    settle();
    EXPECT_FALSE(app->toasts().toast());
    EXPECT_FALSE(called);

    // The default vault cannot go: the engine's text shows.
    app->itemActions().deleteVault(Vault::defaultVault(), nullptr, [&] { called = true; });
    // No toast was showing before this call, so the first one to appear belongs to the refusal.
    ASSERT_TRUE(eventually([&] { return app->toasts().toast().has_value(); }));
    EXPECT_EQ(toastText(), "Your main vault cannot be renamed or deleted.");
    EXPECT_EQ(app->toasts().toast()->systemImage, "exclamationmark.triangle.fill");
    EXPECT_FALSE(called);

    const VaultFolder folder = awaitTask(vault().saveFolder(VaultFolder("Work", newID())));
    app->itemActions().deleteFolder(folder, nullptr, [&] { called = true; });
    ASSERT_TRUE(eventually([&] { return called; }));
    EXPECT_EQ(toastText(), "Folder deleted");

    const Vault team = awaitTask(vault().createVault("Team"));
    // The folder's deletion has set the flag, so it must be lowered before it can tell of the
    // vault's.
    called = false;
    app->itemActions().deleteVault(team, nullptr, [&] { called = true; });
    ASSERT_TRUE(eventually([&] { return called; }));
    EXPECT_EQ(toastText(), "Vault deleted");
    // The vault is gone from the engine too, not just reported as deleted.
    EXPECT_FALSE(vault().vault(team.id));
}
