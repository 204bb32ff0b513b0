/*
 * Runs the name sheets, the status banner and the main window as real widgets, with key presses
 * and button clicks in place of the user. The sheet tests share a fixture that unlocks the vault
 * and shows a parent window; a typed name is saved with Return, and the test waits until the
 * sheet's model is no longer busy before it looks at the result. The banner and main window tests
 * build their own widgets over the app model. Pictures for the gallery are taken between the
 * steps, in the state just checked.
 */
#include "DesktopFixture.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/support/MessageBoxes.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassText.h"
#include "App/design/ToastCapsule.h"
#include "App/design/ToastOverlay.h"
#include "App/desktop/MainWindow.h"
#include "App/model/MacState.h"
#include "App/screens/vault/NameField.h"
#include "App/screens/vault/NameSheet.h"
#include "App/screens/vault/VaultStatusBanner.h"

#include <QVBoxLayout>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// The name sheets over an unlocked vault, each in a window of its own, as the main window opens them.
class NameSheetWidgets : public AppModelTest {
protected:
    QWidget window;

    void SetUp() override {
        AppModelTest::SetUp();
        unlockApp();
        window.resize(800, 600);
        window.show();
    }

    // Gives null when the sheet has no button of that name.
    static GlassButton* saveButton(NameSheet& sheet, const char* identifier) {
        return sheet.findChild<GlassButton*>(identifier);
    }
    // A missing error text and a hidden one both read as empty. isVisibleTo() asks about the text
    // within the sheet, so the answer does not depend on the sheet itself being on screen.
    static QString errorShown(NameSheet& sheet) {
        auto* text = sheet.findChild<GlassText*>("nameSheet.error");
        return text && text->isVisibleTo(&sheet) ? text->text() : QString();
    }

    void typeAndSave(NameSheet& sheet, const QString& name) {
        sheet.field().setFocus();
        // Selecting everything makes the typed name replace what the field holds, such as the
        // blanks or the old name in the tests below.
        sheet.field().selectAll();
        QTest::keyClicks(&sheet.field(), name);
        QTest::keyClick(&sheet.field(), Qt::Key_Return);
        // The save may end after the key press has returned. The sheet must still exist then,
        // since its model is read here; a failed ASSERT leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(eventually([&] { return !sheet.model().busy(); }));
    }
};

} // namespace

TEST_F(NameSheetWidgets, ANewFolderIsNamedSavedAndTheSheetCloses) {
    // A second vault shows that the folder goes into the vault the sheet was given, not simply
    // into the default one.
    const Vault team = awaitTask(vault().createVault("Team"));
    auto* sheet = new FolderNameSheet(vault(), std::nullopt, team.id, &window);
    sheet->open();
    EXPECT_EQ(sheet->windowTitle(), "New Folder");
    EXPECT_TRUE(sheet->windowModality() == Qt::WindowModal);
    EXPECT_EQ(sheet->field().objectName(), "folder.name");
    EXPECT_EQ(sheet->field().placeholderText(), "Folder name");
    EXPECT_EQ(sheet->field().height(), NameField::fieldHeight);
    EXPECT_GE(sheet->width(), 400);
    EXPECT_GE(sheet->height(), 190);
    EXPECT_FALSE(sheet->findChild<GlassText*>("nameSheet.footer"));
    GlassButton* save = saveButton(*sheet, "folder.save");
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClicks(&sheet->field(), " \t");
    EXPECT_FALSE(save->isEnabled()); // blank
    Gallery::shoot(*sheet, "shell-folder-sheet-new", ColorScheme::light);

    // The blanks around the name are dropped: "  Work " is stored as "Work".
    typeAndSave(*sheet, "  Work ");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    ASSERT_EQ(vault().folders().size(), 1);
    EXPECT_EQ(vault().folders()[0].name, "Work");
    EXPECT_EQ(vault().folders()[0].vaultId, team.id);

    // Given an existing folder the sheet renames: the field starts with its name, so saving is
    // possible from the start.
    auto* rename = new FolderNameSheet(vault(), vault().folders()[0], "default", &window);
    rename->open();
    EXPECT_EQ(rename->windowTitle(), "Rename Folder");
    EXPECT_EQ(rename->field().text(), "Work");
    EXPECT_TRUE(saveButton(*rename, "folder.save")->isEnabled());
}

// A save that ends before the key press is handled to its end must not run a second time.
TEST_F(NameSheetWidgets, ReturnOrEnterInTheFieldSavesOnceEvenWhenTheSaveEndsAtOnce) {
    // Return and the keypad's Enter are different keys in Qt, so each gets a sheet of its own.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        QStringList saved;
        auto* sheet = new NameSheet(
            NameSheetLayout::folder(true), QString(),
            [&saved](const QString& name) -> QCoro::Task<> {
                // Nothing is awaited here, so the save is already over while the key press is
                // still being handled. A second run would leave "Work" in the list twice.
                saved.append(name);
                co_return;
            },
            &window);
        sheet->open();
        QTest::keyClicks(&sheet->field(), "Work");
        QTest::keyClick(&sheet->field(), key);
        EXPECT_EQ(saved, QStringList{"Work"});
        EXPECT_EQ(sheet->result(), QDialog::Accepted);
        delete sheet;
    }
}

TEST_F(NameSheetWidgets, TheVaultSheetExplainsVaultsWhenCreatingAndShowsAFailureInside) {
    std::optional<Vault> created;
    auto* sheet = new VaultNameSheet(
        vault(), std::nullopt, [&](const Vault& v) { created = v; }, &window);
    sheet->open();
    EXPECT_EQ(sheet->windowTitle(), "New Vault");
    EXPECT_EQ(sheet->field().objectName(), "vault.name");
    EXPECT_EQ(sheet->field().placeholderText(), "Vault name");
    auto* footer = sheet->findChild<GlassText*>("nameSheet.footer");
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->text(), NameSheetLayout::vault(true).footer);
    QTest::keyClicks(&sheet->field(), "Agents");
    Gallery::shoot(*sheet, "shell-vault-sheet-new", ColorScheme::light);
    Gallery::shoot(*sheet, "shell-vault-sheet-new", ColorScheme::dark);
    saveButton(*sheet, "vault.save")->click();
    // The callback fills the optional only once the vault exists, so its value marks the end of
    // the save.
    ASSERT_TRUE(eventually([&] { return created.has_value(); }));
    EXPECT_EQ(created->name, "Agents");

    // Renaming the default vault fails: the error shows in the sheet, which stays open.
    auto* rename = new VaultNameSheet(vault(), Vault::defaultVault(), {}, &window);
    rename->open();
    EXPECT_EQ(rename->windowTitle(), "Rename Vault");
    EXPECT_FALSE(rename->findChild<GlassText*>("nameSheet.footer"));
    EXPECT_EQ(errorShown(*rename), "");
    typeAndSave(*rename, "Mine");
    EXPECT_TRUE(rename->isVisible());
    EXPECT_EQ(errorShown(*rename), "Your main vault cannot be renamed or deleted.");
    // A failed save gives the button back, so the user can correct the name and try again.
    EXPECT_TRUE(saveButton(*rename, "vault.save")->isEnabled());
    Gallery::shoot(*rename, "shell-vault-sheet-error", ColorScheme::light);

    // Escape cancels.
    QTest::keyClick(&rename->field(), Qt::Key_Escape);
    EXPECT_FALSE(rename->isVisible());
}

TEST_F(AppModelTest, TheStatusBannerWarnsOfAnEndedSessionAndTakesNoSpaceOtherwise) {
    QWidget list;
    auto* layout = new QVBoxLayout(&list);
    auto* banner = new VaultStatusBanner(vault(), &list);
    layout->addWidget(banner);
    list.resize(460, 60);
    list.show();
    EXPECT_FALSE(banner->isVisible());

    app.reset();
    storage->save(CachedVault(url.toString(), account)); // no session kept: a new sign-in is needed
    app = makeApp();
    // The new app has a vault of its own, so it needs a new banner. That banner is made before the
    // unlock and has to appear by itself when the state changes.
    auto* ended = new VaultStatusBanner(vault(), &list);
    layout->addWidget(ended);
    unlock(vault());
    EXPECT_TRUE(ended->isVisible());
    EXPECT_EQ(ended->text(), "Your session ended. Log out and sign in again to sync changes.");
    Gallery::shoot(*ended, "shell-status-banner", ColorScheme::light);
    Gallery::shoot(*ended, "shell-status-banner", ColorScheme::dark);
    delete ended;
}

TEST_F(AppModelTest, TheMainWindowWearsTheGlassLookWithTheToastsOverEveryScreen) {
    CountingScreens counted;
    MacState state;
    // The window refers to the screens and the state, which are declared before it and therefore
    // outlive it.
    MainWindow window(*app, state, counted.screens(), {});
    window.show();
    EXPECT_TRUE(window.findChild<GlassBackdrop*>());
    auto* toasts = window.findChild<ToastOverlay*>();
    ASSERT_TRUE(toasts);
    app->toasts().show("Synced 3 changes", "checkmark.circle.fill");
    EXPECT_EQ(toasts->toast(), app->toasts().toast());
    unlockApp();
    // The unlock put a new screen into the root; the overlay must have been raised above it again.
    EXPECT_EQ(window.rootView().findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(), toasts);
    // Takes back the offer raised by unlockApp(), so that no alert is open when the picture is
    // taken.
    app->setOfferBiometrics(false);
    Gallery::shoot(window, "shell-main-window", ColorScheme::light);
    // The test's own timers are moved forward, so the toast runs out without a real wait.
    timers.advance(std::chrono::seconds(3));
    EXPECT_FALSE(toasts->toast());
}

// "Turn On" of the first-run offer that fails shows the error's own text over the vault, with the
// warning symbol.
TEST_F(AppModelTest, TurningOnFromTheOfferThatFailsShowsTheErrorsText) {
    CountingScreens counted;
    MacState state;
    MainWindow window(*app, state, counted.screens(), {});
    window.show();
    unlockApp();
    AlertDialog* offer = window.rootView().alert();
    ASSERT_TRUE(offer);
    ASSERT_EQ(offer->objectName(), "alert.biometricOffer");
    // The offer was made while biometrics were available; only the attempt to turn them on meets
    // the refusal.
    biometrics->setSimulatedAvailability(BiometricAvailability::unavailable()); // the store refuses now
    answer(offer, "Turn On");

    EXPECT_FALSE(window.rootView().alert());
    const ToastCapsule* shown = window.findChild<ToastOverlay*>()->currentCapsule();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->toast().text, "Biometric unlock is not available on this device right now.");
    EXPECT_EQ(shown->toast().systemImage, "exclamationmark.triangle.fill");
    // The setting stays off, because the unlock was never enabled.
    EXPECT_FALSE(app->settings().biometricUnlock());
}
