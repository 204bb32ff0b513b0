// The master password changed in the settings window, the server storing the change but its answer
// lost with the connection: the program says the server could not be reached, and its next sync
// finds the change on the server, after which only the new password unlocks it.
#include "ProgramDriver.h"
#include "tests/engine/LostReplies.h"
#include "tests/support/GnomeKeyring.h"

#include "App/design/GlassSegmented.h"
#include "App/design/GlassSymbolLabel.h"
#include "App/model/AppModel.h"
#include "App/screens/NoticeRow.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

const QString oldPassword = QStringLiteral("Old-Harbour-Lantern-42");
const QString newPassword = QStringLiteral("New-Meadow-Compass-17");

class LostPasswordAnswer : public ProgramDriver {
protected:
    GnomeKeyring keyring; // where the session token is kept
    DevServerProcess server;

    VaultClient& vault() const { return program->app().vault(); }
    bool unlocked() const { return vault().state() == VaultClient::State::unlocked; }

    void signUp() {
        defaults.setValue(QStringLiteral("serverURL"), QString::fromStdString(server.baseUrl()));
        start();
        ASSERT_TRUE(eventually([&] { return shown("auth.mode"); }));
        choose(find<GlassSegmented>("auth.mode"), 1);
        ASSERT_TRUE(eventually([&] { return shown("auth.confirm"); }));
        type("auth.email", QStringLiteral("changer@example.com"));
        type("auth.password", oldPassword);
        type("auth.confirm", oldPassword);
        click("auth.submit");
        ASSERT_TRUE(eventually([&] { return unlocked() && shown("mainView") && !vault().isSyncing(); }));
    }

    // Types the password on the unlock screen, in place of what the field held, and submits it.
    void unlockWith(const QString& password) {
        QWidget* field = input("unlock.password");
        ASSERT_TRUE(field);
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        type("unlock.password", password);
        click("unlock.submit");
    }
};

} // namespace

TEST_F(LostPasswordAnswer, TheNextSyncPutsTheNewPasswordInForce) {
    ASSERT_NO_FATAL_FAILURE(signUp());
    trigger("command.settings");
    ASSERT_TRUE(eventually([&] { return program->settingsWindow().isVisible(); }));
    click("settings.tab.security");
    ASSERT_TRUE(eventually([&] { return shown("settings.security"); }));
    choose(find<QWidget>("settings.security")->findChild<GlassSegmented*>(), 1); // Master Password
    ASSERT_TRUE(eventually([&] { return shown("changepw.current"); }));
    type("changepw.current", oldPassword);
    type("changepw.new", newPassword);
    type("changepw.confirm", newPassword);

    loseReplies(server, "POST", "/api/v1/accounts/change-password", "commitThenHangUp");
    click("changepw.submit");
    ASSERT_TRUE(eventually([&] { return shown("changepw.error"); }));
    EXPECT_TRUE(find<GlassSymbolLabel>("changepw.error")->text().startsWith("Could not reach the server."))
        << find<GlassSymbolLabel>("changepw.error")->text().toStdString();
    shoot(&program->settingsWindow(), "settings-password-answer-lost");
    server.clearScripts();
    program->settingsWindow().close();

    // The next sync, as the user asks for it, finds the new password's salt on the server.
    const QString oldSalt = vault().account()->salt;
    activate(&program->mainWindow());
    trigger("command.syncNow");
    ASSERT_TRUE(eventually([&] { return !vault().isSyncing() && vault().account()->salt != oldSalt; }));

    key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return shown("unlock.password"); }));
    unlockWith(oldPassword);
    ASSERT_TRUE(eventually([&] { return shown("unlock.error"); }));
    EXPECT_EQ(find<NoticeRow>("unlock.error")->text(), "That master password is not correct.");
    EXPECT_FALSE(unlocked());
    unlockWith(newPassword);
    EXPECT_TRUE(eventually([&] { return unlocked() && shown("mainView"); }));
}
