// The master-password pane against the local server: its button and meter, the rules checked before
// anything is sent, a refused current password, and a change after which only the new one unlocks.
#include "tests/screens/settings/SettingsPaneFixture.h"

#include "App/design/StrengthMeter.h"
#include "App/screens/settings/ChangePasswordModel.h"
#include "App/screens/settings/ChangePasswordView.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/tools/PasswordGenerator.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

const QString changePath = QStringLiteral("/api/v1/accounts/change-password");

// Shows the pane in a fresh fixture for each test and reaches its controls by object name, so a
// renamed control makes its getter come back empty.
class ChangePasswordPane : public SettingsPaneTest {
protected:
    ChangePasswordView* pane = nullptr;

    void SetUp() override {
        SettingsPaneTest::SetUp();
        pane = show<ChangePasswordView>();
    }

    GlassField* current() const { return named<GlassField>(*pane, "changepw.current"); }
    GlassField* fresh() const { return named<GlassField>(*pane, "changepw.new"); }
    GlassField* confirmation() const { return named<GlassField>(*pane, "changepw.confirm"); }
    GlassButton* submit() const { return named<GlassButton>(*pane, "changepw.submit"); }
    // Null while the new password is empty, which the tests use to check that the meter is absent.
    StrengthMeter* meter() const { return named<StrengthMeter>(*pane, "changepw.strength"); }
    QString errorShown() const { return labelText(*pane, "changepw.error"); }
    qsizetype changeRequests() const { return requestsTo(server, "POST", changePath).size(); }

    void fill(const QString& currentPassword, const QString& newPassword, const QString& confirmed) {
        type(current(), currentPassword);
        type(fresh(), newPassword);
        type(confirmation(), confirmed);
    }
    // A change stopped by a rule never becomes busy, so the wait ends at once; one that goes
    // further is waited for until the model is idle again.
    void submitAndWait() {
        submit()->click();
        ASSERT_TRUE(eventually([&] { return !pane->model().busy(); }));
    }
};

} // namespace

TEST_F(ChangePasswordPane, TheButtonWaitsForAllThreeFieldsAndTheMeterRatesTheNewPasswordOnly) {
    for (GlassField* field : {current(), fresh(), confirmation()})
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(submit()->text(), "Change Master Password");
    EXPECT_FALSE(submit()->isEnabled());
    EXPECT_FALSE(meter());
    // The right current password alone neither enables the button nor brings up the meter, which
    // follows the new password only.
    type(current(), keys.password);
    EXPECT_FALSE(submit()->isEnabled());

    type(fresh(), "c");
    ASSERT_TRUE(meter());
    type(fresh(), "correct horse battery");
    // The expected score and label come from the generator's own estimate, so the test holds if
    // the scoring changes, as long as the meter uses the same source.
    EXPECT_EQ(meter()->score(), PasswordGenerator::estimateStrength(u"correct horse battery").score);
    EXPECT_EQ(meter()->label(), PasswordGenerator::estimateStrength(u"correct horse battery").label);
    EXPECT_FALSE(meter()->bits());
    EXPECT_FALSE(submit()->isEnabled());
    // The confirmation differs from the new password, yet the button is enabled: it asks only for
    // three filled fields, and the match is checked on submit.
    type(confirmation(), "correct horse");
    EXPECT_TRUE(submit()->isEnabled());
    shoot("password-filled");

    // Return in a field sends nothing.
    server.clearRequestLog();
    for (GlassField* field : {current(), fresh(), confirmation()})
        QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(changeRequests(), 0);
    EXPECT_FALSE(pane->model().busy());
    EXPECT_EQ(errorShown(), "");

    type(fresh(), "");
    EXPECT_FALSE(meter());
    EXPECT_FALSE(submit()->isEnabled());
}

TEST_F(ChangePasswordPane, TheLengthAndMatchRulesStopAChangeBeforeAnythingIsSent) {
    server.clearRequestLog();
    // Breaks both rules at once, seven characters and no match. The length message appears, so
    // that rule is checked first.
    fill(keys.password, "1234567", "12345678");
    submitAndWait();
    EXPECT_EQ(errorShown(), "Use at least 8 characters.");
    // Exactly eight characters pass the length rule, which leaves the mismatch as the only reason
    // to stop.
    fill(keys.password, "12345678", "12345679");
    submit()->click();
    // Checked right after the click without waiting, so the rules must be applied within the click
    // itself.
    EXPECT_FALSE(pane->model().busy());
    EXPECT_EQ(errorShown(), "The two new passwords do not match.");
    EXPECT_EQ(changeRequests(), 0);
    EXPECT_TRUE(fresh()->text() == "12345678"); // nothing is emptied by a rule
    shoot("password-mismatch");
}

TEST_F(ChangePasswordPane, AWrongCurrentPasswordLeavesTheFieldsAsTyped) {
    fill("not the password", "a new password", "a new password");
    submitAndWait();
    EXPECT_EQ(errorShown(), "That master password is not correct.");
    EXPECT_TRUE(current()->text() == "not the password");
    EXPECT_TRUE(fresh()->text() == "a new password" && confirmation()->text() == "a new password");
    // The wrong password is found out before the change request would be sent, so the server's log
    // holds none.
    EXPECT_EQ(changeRequests(), 0);
    EXPECT_TRUE(submit()->isEnabled());
}

TEST_F(ChangePasswordPane, AfterAChangeOnlyTheNewPasswordUnlocks) {
    // The same visible text in two encodings: é as one code point, and e followed by a combining
    // accent. They differ as strings, so the change goes through only if the match rule treats
    // both forms as equal.
    const QString precomposed = QString::fromUtf8("new caf\u00e9 password");
    const QString decomposed = QString::fromUtf8("new cafe\u0301 password");
    fill(keys.password, precomposed, decomposed);
    submit()->click();
    // Busy must be set within the click, so that the button is already off and a second click
    // cannot start another change.
    EXPECT_TRUE(pane->model().busy());
    EXPECT_TRUE(submit()->isBusy());
    EXPECT_FALSE(submit()->isEnabled());
    shoot("password-busy");
    ASSERT_TRUE(eventually([&] { return !pane->model().busy(); }));
    EXPECT_EQ(errorShown(), "");
    EXPECT_EQ(toastText(), "Master password changed");
    EXPECT_EQ(app->toasts().toast()->systemImage, "checkmark.circle.fill");
    EXPECT_EQ(changeRequests(), 1);
    for (GlassField* field : {current(), fresh(), confirmation()})
        EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(submit()->isBusy());
    EXPECT_FALSE(meter());

    // Locks first, so that the unlock attempts below really test the passwords.
    app->lock();
    try {
        awaitTask(vault().unlock(keys.password));
        // Reached only if the unlock did not throw, which would mean that the old password still
        // works.
        ADD_FAILURE() << "the old password still unlocks";
    } catch (const VaultError& error) {
        EXPECT_EQ(error.code(), VaultError::Code::wrongPassword);
    }
    awaitTask(vault().unlock(decomposed)); // composed either way
    EXPECT_EQ(vault().state(), VaultClient::State::unlocked);
}

TEST_F(ChangePasswordPane, TypedPasswordsAreGoneWhenTheVaultLocks) {
    fill(keys.password, "a new password", "a new password");
    app->lock();
    for (GlassField* field : pane->findChildren<GlassField*>())
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    // The model keeps its own copies of the three texts, so empty fields alone would not prove
    // that the passwords are gone.
    EXPECT_TRUE(pane->model().current().isEmpty() && pane->model().newPassword().isEmpty() &&
                pane->model().confirmation().isEmpty());
    EXPECT_FALSE(submit()->isEnabled());
}
