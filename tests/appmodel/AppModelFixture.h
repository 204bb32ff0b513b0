#pragma once

#include "AppTestPrinters.h"
#include "tests/engine/SignedInAccount.h"
#include "tests/security/ManualTimerSource.h"
#include "tests/support/ServerRequests.h"

#include "App/model/AppModel.h"
#include "App/model/ItemActions.h"
#include "App/model/ToastCenter.h"
#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/security/MemoryPasteboard.h"
#include "QuiventraKit/security/SecureClipboard.h"

#include <QTemporaryDir>
#include <QTest>

namespace quiventra::test {

// Runs the event loop until the condition holds (a server reply, not a timer); false after 10 s.
template <typename Condition> bool eventually(Condition condition) {
    return QTest::qWaitFor(condition, 10000);
}

// An app model over a signed-in account on the local server, with its settings in a private file, a
// clipboard in memory, and clocks and timers that move only when the test moves them.
class AppModelTest : public SignedInAccount {
protected:
    QTemporaryDir settingsDir;
    QSettings defaults{settingsDir.filePath("Quiventra.conf"), QSettings::IniFormat};
    MemoryPasteboard pasteboard;
    ManualTimerSource clipboardTimers;
    SecureClipboard clipboard{pasteboard, clipboardTimers};
    ManualTimerSource timers;
    ManualTimerSource engineTimers; // the engine's save retries
    QDateTime now = *Timestamp::date("2025-05-01T10:00:00.000Z");
    std::optional<QUrl> builtFor;
    // Set before SetUp: the engine's wall clock (its sync stamps and back-offs) follows `now` as well.
    bool engineOnTestClock = false;
    std::unique_ptr<AppModel> app;

    void SetUp() override {
        SignedInAccount::SetUp();
        app = makeApp();
    }

    void TearDown() override {
        // No task of the model may outlive it.
        if (app)
            EXPECT_TRUE(eventually(
                [&] { return !app->vault().isSyncing() && app->itemActions().savingItemIDs().isEmpty(); }));
        app.reset();
    }

    std::unique_ptr<AppModel> makeApp() {
        AppModel::Environment environment;
        environment.defaults = &defaults;
        environment.makeVault = [this](const QUrl& serverURL) {
            builtFor = serverURL;
            VaultClient::Clocks clocks;
            clocks.clock = [this] {
                return now;
            };
            if (engineOnTestClock)
                clocks.wallClock = clocks.clock;
            clocks.timers = &engineTimers;
            return engineOn(storage, false, clocks);
        };
        environment.clipboard = &clipboard;
        environment.timers = &timers;
        environment.clock = [this] {
            return now;
        };
        return std::make_unique<AppModel>(std::move(environment));
    }

    VaultClient& vault() const { return app->vault(); }

    // Unlocks with the password as the unlock screen does, and lets the quiet sync that follows end.
    void unlockApp(bool withPassword = true) {
        unlock(vault());
        app->didUnlock(withPassword);
        settle();
    }

    // Lets a running sync end.
    void settle() {
        ASSERT_TRUE(eventually([&] { return !vault().isSyncing(); }));
    }

    void advance(double seconds) { now = now.addMSecs(qRound64(seconds * 1000)); }

    int syncRequests() const { return int(requestsTo(server, "GET", "/api/v1/sync").size()); }

    std::optional<QString> toastText() const {
        return app->toasts().toast() ? std::optional<QString>(app->toasts().toast()->text) : std::nullopt;
    }
};

} // namespace quiventra::test
