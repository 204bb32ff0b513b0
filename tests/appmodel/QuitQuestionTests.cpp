/*
 * Drives a quit against a vault whose disk refuses writes. A refused save leaves a change that
 * only memory holds, and the question then keeps the quit waiting. Staying cancels that quit,
 * quitting anyway lets it through, and a later write that succeeds withdraws the question and lets
 * it through as well.
 */
#include "AppModelFixture.h"
#include "tests/engine/CutOffSave.h"

#include "App/model/QuitQuestion.h"

#include <QSignalSpy>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// The app over a cache store that can refuse every save, as a full disk does.
class QuitQuestionTest : public AppModelTest {
protected:
    // Kept under its own type, so a test can switch refusing while the app uses the same object
    // through storage.
    std::shared_ptr<RefusingStorage> disk = std::make_shared<RefusingStorage>();

    // googletest constructs the fixture before it calls SetUp, so storage is already replaced by
    // then.
    QuitQuestionTest() { storage = disk; }
};

} // namespace

TEST_F(QuitQuestionTest, AQuitAsksBeforeItLosesAChangeOnlyMemoryKeepsAndGoesOnOnceTheDiskTakesIt) {
    QuitGuard& guard = app->quitGuard();
    QuitQuestion question(vault(), guard);
    QSignalSpy approved(&guard, &QuitGuard::quitApproved);
    unlockApp();
    VaultItem typed = awaitTask(vault().saveItem(loginItem("Bank"))).item;
    typed.login->password = "typed";
    guard.requestQuit();
    EXPECT_FALSE(question.isAsking()); // nothing to lose
    EXPECT_EQ(approved.count(), 1);

    // Refusing starts only after the item was saved once, so just the edited password is at stake.
    disk->refusing = true;
    saveAndLockBeforeTheAnswer(vault(), typed, server);
    ASSERT_TRUE(eventually([&] { return !vault().unsavedHeldWrites().isEmpty(); }));
    guard.requestQuit();
    ASSERT_TRUE(question.isAsking());
    EXPECT_EQ(question.title(), "Quit and Lose an Unsaved Change?");
    EXPECT_EQ(question.message(),
              "An item has a change that could not be written to disk. It waits in memory to "
              "be sent to the server, and is lost if Quiventra quits before it is sent or "
              "written.");
    question.stay();
    EXPECT_FALSE(guard.isQuitPending());
    QCoreApplication::processEvents();
    EXPECT_EQ(approved.count(), 1);

    guard.requestQuit();
    ASSERT_TRUE(question.isAsking()); // asked again: an answer holds for its own quit only
    question.quitAnyway();
    // The approval may come from the event loop, so it is waited for.
    EXPECT_TRUE(eventually([&] { return approved.count() == 2; }));

    guard.requestQuit();
    ASSERT_TRUE(question.isAsking());
    disk->refusing = false;
    engineTimers.advance(VaultClient::saveRetryInterval); // the save tried again, which the disk takes now
    EXPECT_FALSE(question.isAsking());
    EXPECT_TRUE(eventually([&] { return approved.count() == 3; }));
    EXPECT_FALSE(guard.isQuitPending());
}
