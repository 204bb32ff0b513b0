#include "App/model/QuitGuard.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

using namespace quiventra;

// The one place a quit is decided: a hold keeps a quit waiting until it resumes the quit, when every
// hold is asked again, or cancels it; a hold that goes lets the quit go on.
TEST(QuitGuardRules, AQuitWaitsForEveryHoldThatAsksItToAndIsAskedAgainWhenOneGoes) {
    QuitGuard guard;
    QSignalSpy approved(&guard, &QuitGuard::quitApproved);
    guard.requestQuit();
    EXPECT_EQ(approved.count(), 1); // nothing holds it back
    EXPECT_FALSE(guard.isQuitPending());

    bool saving = true;
    bool asking = false;
    int savesAsked = 0;
    auto save = std::make_unique<QObject>();
    QObject question;
    guard.addHold(save.get(), [&] {
        ++savesAsked;
        return saving;
    });
    guard.addHold(&question, [&] { return asking; });
    guard.requestQuit();
    EXPECT_TRUE(guard.isQuitPending());
    guard.requestQuit(); // a second quit meanwhile changes nothing
    EXPECT_EQ(savesAsked, 1);

    saving = false;
    asking = true;
    guard.resume();
    EXPECT_EQ(savesAsked, 1); // asked again from the event loop, after the caller returned
    QCoreApplication::processEvents();
    EXPECT_EQ(savesAsked, 2);
    EXPECT_TRUE(guard.isQuitPending()); // the question holds it now
    guard.cancel();
    EXPECT_FALSE(guard.isQuitPending());
    QCoreApplication::processEvents();
    EXPECT_EQ(approved.count(), 1);

    saving = true;
    asking = false;
    guard.requestQuit();
    save.reset(); // the sheet went mid-save, closed by a lock
    EXPECT_EQ(approved.count(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(approved.count(), 2);
    EXPECT_FALSE(guard.isQuitPending());
}
