/*
 * Runs the whole app model against the engine and a local server to pin down which address the
 * engine is built for, when the vault locks itself, when a sync starts unasked and when biometrics
 * are offered. The suites are aliases of one fixture, so a test begins with a new model over a
 * signed-in but locked account. Time has two separate controls: advance() moves the clock the
 * model reads, while timers.advance() fires pending timers and leaves that clock alone. A timed
 * pass therefore needs both, or a direct call of tick(). Syncs are counted by the requests that
 * reached the server.
 */
#include "AppModelFixture.h"

#include "tests/support/FailureCode.h"

#include "QuiventraKit/engine/VaultError.h"

using namespace quiventra;
using namespace quiventra::test;
using State = VaultClient::State;

namespace {

using AppModelStart = AppModelTest;
using AutoLock = AppModelTest;
using QuietSync = AppModelTest;
using SyncNow = AppModelTest;
using BiometricOffer = AppModelTest;
using ServerAddress = AppModelTest;

} // namespace

TEST_F(AppModelStart, BuildsTheEngineForTheStoredAddressAndStartsTheTick) {
    app.reset();
    // Both values are stored while no model exists, because the next makeApp() has to pick them
    // up. The policy must be the text "5": a stored number 5 would read as fifteen minutes.
    defaults.setValue("serverURL", "http://localhost:9999");
    defaults.setValue("autoLock", "5");
    app = makeApp();
    EXPECT_EQ(builtFor, QUrl("http://localhost:9999"));
    EXPECT_EQ(vault().state(), State::locked); // from the cached account
    EXPECT_EQ(app->autoLock().policy(), AutoLockPolicy::fiveMinutes);
    // Idle time counts from the building of the model, so the first pass does not find a limit
    // already exceeded.
    EXPECT_EQ(app->autoLock().lastActivity(), now);
    EXPECT_FALSE(app->autoLock().backgroundedAt());
    EXPECT_FALSE(app->toasts().toast());
    EXPECT_FALSE(app->offerBiometrics());
    EXPECT_TRUE(app->autoBiometricsAllowed());
    EXPECT_TRUE(app->itemActions().savingItemIDs().isEmpty());
    // The pending timer is the tick's; with no toast showing there is no second one.
    EXPECT_EQ(timers.pendingCount(), 1u);
}

TEST_F(ServerAddress, ASetAddressMovesTheEngineAndIsStoredWhileAPreviewMovesOnlyTheEngine) {
    // An address can be set or previewed in the logged-out state alone, which the next test shows
    // from the other side.
    awaitTask(app->logOut());
    ASSERT_EQ(vault().state(), State::loggedOut);
    const QUrl stored = app->settings().serverURL();
    const QUrl typed("http://localhost:9001");
    const QUrl saved("https://vault.example.com/team/");

    app->previewServerURL(typed);
    EXPECT_EQ(vault().serverURL(), typed);
    EXPECT_EQ(app->settings().serverURL(), stored);
    // The comparison above would also hold if the preview had written the default out, so the key
    // itself must be absent.
    EXPECT_FALSE(defaults.contains("serverURL"));

    app->setServerURL(saved);
    EXPECT_EQ(vault().serverURL(), saved);
    EXPECT_EQ(app->settings().serverURL(), saved);

    // An address the engine refuses changes neither, in both calls.
    for (const bool preview : {false, true}) {
        const auto refused = [&] {
            // Plain http is refused for this remote host, though the same scheme was accepted for
            // localhost above.
            const QUrl plainHTTP("http://vault.example.com");
            preview ? app->previewServerURL(plainHTTP) : app->setServerURL(plainHTTP);
        };
        EXPECT_EQ(failureCode<VaultError>(refused), VaultError::Code::invalidServerURL) << preview;
        EXPECT_EQ(vault().serverURL(), saved);
        EXPECT_EQ(app->settings().serverURL(), saved);
    }

    // The next start builds its engine for the stored address, not for a preview.
    app->previewServerURL(typed);
    app.reset();
    app = makeApp();
    EXPECT_EQ(builtFor, saved);
}

TEST_F(ServerAddress, NothingMovesWhileAnAccountIsSignedIn) {
    // A locked account counts as signed in, so neither call may move the engine or write the key.
    ASSERT_NE(vault().state(), State::loggedOut);
    const QUrl engineURL = vault().serverURL();
    const QUrl other("https://other.example.com");
    EXPECT_EQ(failureCode<VaultError>([&] { app->setServerURL(other); }), VaultError::Code::notLoggedIn);
    EXPECT_EQ(failureCode<VaultError>([&] { app->previewServerURL(other); }), VaultError::Code::notLoggedIn);
    EXPECT_EQ(vault().serverURL(), engineURL);
    EXPECT_FALSE(defaults.contains("serverURL"));
}

TEST_F(AutoLock, TheTickLocksAtTheIdleLimitAndNotATenthBefore) {
    unlockApp();
    app->itemActions().copy("hunter2", "Password", true);
    // The default policy allows 15 minutes, or 900 s, and the clock has not moved since the copy.
    // This pass sees 899.9 s and leaves the vault open; the next sees exactly 900 s and locks, so
    // the limit itself is included.
    advance(899.9);
    awaitTask(app->tick());
    EXPECT_EQ(vault().state(), State::unlocked);
    advance(0.1);
    awaitTask(app->tick());
    EXPECT_EQ(vault().state(), State::locked);
    EXPECT_TRUE(pasteboard.contents().isEmpty()); // the copied secret went with the lock
    // After an idle lock the unlock screen must not prompt for biometrics by itself.
    EXPECT_FALSE(app->autoBiometricsAllowed());

    // Locking a locked vault touches neither the clipboard nor the prompt flag.
    app->willEnterForeground();
    // Entering the foreground has raised the prompt flag again and this copy refills the
    // clipboard, so a second lock that did its work would show in both.
    app->itemActions().copy("hunter2", "Password", true);
    app->lock();
    EXPECT_EQ(pasteboard.text(u"text/plain"), "hunter2");
    EXPECT_TRUE(app->autoBiometricsAllowed());
}

TEST_F(AutoLock, TheTickRunsFiveSecondsAfterThePreviousPassEndedSyncIncluded) {
    unlockApp();
    advance(16 * 60);
    // This fires the timer without moving `now`, which already stands 16 minutes on and past the
    // 15 minute limit.
    timers.advance(std::chrono::seconds(5));
    EXPECT_EQ(vault().state(), State::locked);
    EXPECT_EQ(timers.pendingCount(), 1u);

    unlockApp();
    const int before = syncRequests();
    // 121 s is just over the 120 s that make a quiet sync due and far below the idle limit, so
    // this pass syncs and does not lock.
    advance(121);
    timers.advance(std::chrono::seconds(5));
    EXPECT_TRUE(vault().isSyncing());
    // The timer is set again when a pass has ended, which keeps two passes from overlapping during
    // a slow sync.
    EXPECT_EQ(timers.pendingCount(), 0u); // no tick while this one awaits its sync
    settle();
    EXPECT_EQ(timers.pendingCount(), 1u);
    EXPECT_EQ(syncRequests(), before + 1);
}

TEST_F(AutoLock, ANewPolicyRestartsTheIdleClock) {
    unlockApp();
    // No tick runs here, so the vault stays open although 1000 s is past the old limit of 900 s
    // and the new one of 60 s. If the change of policy did not restart the idle time, the next
    // tick would lock at once.
    advance(1000);
    app->setAutoLock(AutoLockPolicy::oneMinute);
    EXPECT_EQ(defaults.value("autoLock").toString(), "1");
    awaitTask(app->tick());
    EXPECT_EQ(vault().state(), State::unlocked);
    advance(60);
    awaitTask(app->tick());
    EXPECT_EQ(vault().state(), State::locked);
}

TEST_F(AutoLock, SleepAndScreenLockLockUnlessNeverAndClosingTheWindowOnlyUnderClose) {
    // The two flags say what each event does to an unlocked vault; closing the window is the
    // didEnterBackground() call below.
    struct Case {
        AutoLockPolicy policy;
        bool locksOnSleep;
        bool locksOnClose;
    } cases[] = {
        {AutoLockPolicy::oneMinute, true, false},      {AutoLockPolicy::fiveMinutes, true, false},
        {AutoLockPolicy::fifteenMinutes, true, false}, {AutoLockPolicy::oneHour, true, false},
        {AutoLockPolicy::onAppClose, true, true},      {AutoLockPolicy::never, false, false},
    };
    unlockApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy.rawValue().toStdString());
        app->setAutoLock(c.policy);
        // Each event gets its own second, so backgroundedAt() cannot pass with the time left by
        // the one before.
        advance(1);
        app->didEnterBackground();
        EXPECT_EQ(app->autoLock().backgroundedAt(), now);
        EXPECT_EQ(vault().state() == State::locked, c.locksOnClose);
        // The sleep half needs an open vault. This unlocks the engine directly, without
        // didUnlock() and the quiet sync that follows it.
        if (vault().state() == State::locked)
            unlock(vault());
        advance(1);
        app->deviceDidLockOrSleep();
        EXPECT_EQ(app->autoLock().backgroundedAt(), now);
        EXPECT_EQ(vault().state() == State::locked, c.locksOnSleep);
        if (vault().state() == State::locked)
            unlock(vault());
    }
}

TEST_F(AutoLock, WakingAfterTwentyMinutesLocksOnlyAVaultStillUnlocked) {
    unlockApp();
    advance(20 * 60);
    // The result tells whether this call did the locking. Idle time is enough for it: 1200 s
    // against the limit of 900 s, with no background event before. Unlike the lock by the tick,
    // this one leaves the prompt flag up.
    EXPECT_TRUE(app->willEnterForeground());
    EXPECT_EQ(vault().state(), State::locked);
    EXPECT_TRUE(app->autoBiometricsAllowed()); // the unlock screen may prompt at once
    EXPECT_FALSE(app->autoLock().backgroundedAt());

    // Locked by the sleep already: nothing more to lock.
    unlockApp();
    app->deviceDidLockOrSleep();
    advance(20 * 60);
    EXPECT_FALSE(app->willEnterForeground());

    // Under "never" the return counts as activity and syncs quietly.
    unlockApp();
    app->setAutoLock(AutoLockPolicy::never);
    advance(20 * 60);
    // The count is taken before the return, whose sync nobody awaits; settle() below waits for it
    // to end.
    const int before = syncRequests();
    EXPECT_FALSE(app->willEnterForeground());
    EXPECT_EQ(vault().state(), State::unlocked);
    EXPECT_EQ(app->autoLock().lastActivity(), now);
    settle();
    EXPECT_EQ(syncRequests(), before + 1);
}

TEST_F(QuietSync, RunsOnceMoreThan120SecondsPassedUnderEveryPolicy) {
    unlockApp();
    for (AutoLockPolicy policy :
         {AutoLockPolicy::fifteenMinutes, AutoLockPolicy::onAppClose, AutoLockPolicy::never}) {
        SCOPED_TRACE(policy.rawValue().toStdString());
        app->setAutoLock(policy);
        // A round lasts 125 s and ends with a sync, which starts the next 120 s over. At 120 s the
        // count must not have moved, at 125 s it must be one higher.
        const int before = syncRequests();
        advance(120); // exactly 120 s since the unlock or the last quiet sync: not yet
        awaitTask(app->tick());
        EXPECT_EQ(syncRequests(), before);
        advance(5);
        // Activity restarts the idle time but does not put off the sync, which still runs in the
        // pass below.
        app->userDidInteract();
        awaitTask(app->tick());
        EXPECT_EQ(syncRequests(), before + 1);
        EXPECT_EQ(vault().state(), State::unlocked);
    }
    // Untimed policies never lock by idle time, however long.
    advance(24 * 3600);
    // The loop has left the policy at never, so a whole day of idle time must not lock.
    awaitTask(app->tick());
    EXPECT_EQ(vault().state(), State::unlocked);
}

TEST_F(QuietSync, ASessionThatNeedsANewSignInGetsNoneButSyncNowShowsWhy) {
    app.reset();
    storage->save(CachedVault(url.toString(), account)); // no session kept
    // The model is rebuilt so that its engine loads the changed cache. The cached account is
    // enough to unlock; what is missing is a session to sync with.
    app = makeApp();
    unlockApp();
    ASSERT_TRUE(vault().needsSignIn());
    const int before = syncRequests();
    // 600 s makes a sync overdue but stays below the 900 s idle limit, so the vault is still open
    // when the count is compared.
    advance(600);
    awaitTask(app->tick());
    awaitTask(app->syncQuietly());
    EXPECT_EQ(syncRequests(), before);

    awaitTask(app->syncNow());
    EXPECT_EQ(toastText(), "Your session ended. Sign in again to sync.");
    EXPECT_EQ(app->toasts().toast()->systemImage, "exclamationmark.triangle.fill");
}

TEST_F(SyncNow, CountsTheChangesInItsToast) {
    unlockApp();
    awaitTask(app->syncNow());
    EXPECT_EQ(toastText(), "Up to date");
    EXPECT_EQ(app->toasts().toast()->systemImage, "checkmark.circle.fill");

    // A second session on the same account plays another device. What it puts on the server
    // reaches the app through a sync, which then counts it.
    const QString secondToken = signIn().token;
    putItem(secondToken, loginItem("One"));
    awaitTask(app->syncNow());
    EXPECT_EQ(toastText(), "Synced 1 change");

    for (const char* name : {"Two", "Three", "Four"})
        putItem(secondToken, loginItem(name));
    awaitTask(app->syncNow());
    EXPECT_EQ(toastText(), "Synced 3 changes");

    // Pressed while another sync runs: the engine answers at once with nothing changed.
    putItem(secondToken, loginItem("Five"));
    // A QCoro task starts running when it is called, not when it is awaited, so this sync is
    // already under way on the next line.
    QCoro::Task<> quiet = app->syncQuietly();
    ASSERT_TRUE(vault().isSyncing());
    awaitTask(app->syncNow());
    EXPECT_EQ(toastText(), "Up to date");
    // The first sync is awaited to its end, so it does not run on past the test.
    awaitTask(std::move(quiet));
}

TEST_F(BiometricOffer, IsMadeOnceAfterAPasswordUntilTheNextReset) {
    unlockApp(false); // biometrics: never an offer
    EXPECT_FALSE(app->offerBiometrics());
    // This locks the engine directly, so that the next unlock is a real one.
    vault().lock();
    unlockApp(true);
    EXPECT_TRUE(app->offerBiometrics());
    // Putting the offer away by hand means that a true seen later comes from a new offer.
    app->setOfferBiometrics(false);

    vault().lock();
    unlockApp(true);
    EXPECT_FALSE(app->offerBiometrics()); // once per run

    app->resetBiometricOffer();
    vault().lock();
    unlockApp(true);
    EXPECT_TRUE(app->offerBiometrics());
    app->setOfferBiometrics(false);

    // Declined, or already on: no offer after a reset either.
    app->resetBiometricOffer();
    // The refusal is written after the reset, so the reset cannot undo it before the unlock.
    app->settings().setBiometricOfferDeclined(true);
    vault().lock();
    unlockApp(true);
    EXPECT_FALSE(app->offerBiometrics());

    app->resetBiometricOffer();
    // The call returns the text of a failure, so an empty result means that it worked.
    ASSERT_FALSE(app->setBiometricUnlock(true));
    vault().lock();
    unlockApp(true);
    EXPECT_FALSE(app->offerBiometrics());

    // Where biometry cannot be offered there is no offer.
    vault().disableBiometricUnlock();
    app->resetBiometricOffer();
    // Biometric unlock was switched off just above, so being already on cannot be the reason for
    // the missing offer.
    biometrics->setSimulatedAvailability(BiometricAvailability::unavailable());
    awaitTask(vault().refreshBiometricAvailability()); // the engine keeps the store's last answer
    vault().lock();
    unlockApp(true);
    EXPECT_FALSE(app->offerBiometrics());
}

TEST_F(BiometricOffer, TheSettingFollowsTheEngineAndSwitchingReportsFailures) {
    // Unlocking brings the setting back in line with the engine, which holds the real state: with
    // no key stored, true turns into false.
    app->settings().setBiometricUnlock(true); // stale: no key is stored
    unlockApp();
    EXPECT_FALSE(app->settings().biometricUnlock());

    EXPECT_EQ(app->setBiometricUnlock(true), std::nullopt);
    EXPECT_TRUE(vault().isBiometricUnlockEnabled());
    EXPECT_TRUE(app->settings().biometricUnlock());
    EXPECT_EQ(app->setBiometricUnlock(false), std::nullopt);
    EXPECT_FALSE(vault().isBiometricUnlockEnabled());
    EXPECT_FALSE(app->settings().biometricUnlock());

    app->lock();
    // The setting is raised by hand so that the failing call has something to correct. It returns
    // the engine's text and puts the setting back to false.
    app->settings().setBiometricUnlock(true);
    EXPECT_EQ(app->setBiometricUnlock(true), QString("The vault is locked."));
    EXPECT_FALSE(app->settings().biometricUnlock());

    app->resetBiometricOffer();
    EXPECT_FALSE(app->settings().biometricUnlock());
    EXPECT_FALSE(app->settings().biometricOfferDeclined());
}
