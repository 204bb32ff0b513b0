/*
 * Checks that a quit which would lose a change held only in memory asks the user first. The set-up
 * produces such a change, and the test then requests a quit twice, cancelling once and agreeing
 * once, while a signal spy watches for the approval.
 */
#include "DesktopFixture.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/engine/CutOffSave.h"

#include "App/screens/AlertDialog.h"

#include <QAbstractButton>
#include <QSignalSpy>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// The program over a cache store that can refuse every save, as a full disk does, holding a change
// that only memory keeps.
class UnsavedChangesQuit : public ProgramTest {
protected:
    std::shared_ptr<RefusingStorage> disk = std::make_shared<RefusingStorage>();
    CountingScreens counted;
    std::unique_ptr<QuiventraMacApp> program;

    // Set in the constructor, so that the refusing store is in place before any SetUp() runs.
    UnsavedChangesQuit() { storage = disk; }

    void SetUp() override {
        ProgramTest::SetUp();
        program = makeProgram([this](AppModel&, MacState&) {
            return QuiventraMacApp::Scenes{counted.screens(), {}, {}};
        });
        VaultClient& vault = program->app().vault();
        unlock(vault);
        VaultItem typed = awaitTask(vault.saveItem(loginItem("Bank"))).item;
        typed.login->password = "typed";
        // The first save had to reach the store; from here on it refuses, so the typed password
        // stays in memory only.
        disk->refusing = true;
        saveAndLockBeforeTheAnswer(vault, typed, server);
        ASSERT_TRUE(eventually([&] { return !vault.unsavedHeldWrites().isEmpty(); }));
        vault.setNotice(std::nullopt); // told, and seen
    }

    void TearDown() override {
        program.reset();
        deleteDiscarded();
        ProgramTest::TearDown();
    }

    AlertDialog* question() const {
        return program->mainWindow().findChild<AlertDialog*>("quit.unsavedChanges");
    }
};

} // namespace

TEST_F(UnsavedChangesQuit, AQuitAsksOverTheMainWindowAndEndsTheProgramOnlyOnceTheUserAgrees) {
    QuitGuard& guard = program->app().quitGuard();
    QSignalSpy approved(&guard, &QuitGuard::quitApproved);
    guard.requestQuit();
    ASSERT_TRUE(question() && question()->isVisible());
    EXPECT_EQ(question()->title(), "Quit and Lose an Unsaved Change?");
    EXPECT_EQ(question()->actionButton()->text(), "Quit Anyway");
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light})
        Gallery::shoot(*question(), "quit-unsaved-changes", scheme);

    question()->cancelButton()->click();
    // The closed question is destroyed later and could still be found until then.
    deleteDiscarded();
    EXPECT_FALSE(question());
    EXPECT_FALSE(guard.isQuitPending());

    // Cancelling is no lasting answer: the next quit asks again.
    guard.requestQuit();
    ASSERT_TRUE(question());
    question()->actionButton()->click();
    // The spy has counted since before the first request, so exactly one approval also shows that
    // the cancelled quit gave none.
    EXPECT_TRUE(eventually([&] { return approved.count() == 1; }));
}
