// The e-mail confirmation screen, driven through its widgets against a local server that confirms
// addresses, with the codes from the server's outbox; also while the keyring asks, rendered under
// <build>/gallery.
#include "tests/design/GlassTestSupport.h"
#include "tests/screens/ScreenFixture.h"

#include "App/design/GlassText.h"
#include "App/design/PlainTextButton.h"
#include "App/screens/NoticeRow.h"
#include "App/screens/auth/VerifyEmailView.h"
#include "QuiventraKit/engine/VaultError.h"
#include "tests/screens/auth/KeyringPromptTest.h"

#include <QClipboard>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// SetUp registers this address, the outbox is searched by it and the expected texts spell it out,
// so a change here must reach those texts too.
const QString newEmail = QStringLiteral("new@example.com");

// A test starts with an account that is registered but not yet confirmed, so the client holds a
// pending verification before the screen exists. The screen's handlers do no more than count or
// record, which lets a test read the outcome from the fields below.
class VerifyEmailTest : public ScreenTest {
protected:
    // SetUp points the app at this server, and the request counts, the outbox and the server's
    // clock are all read from it.
    DevServerProcess verifying{{"open", true, true, {}, {}}};
    int verified = 0;
    int back = 0;
    QStringList signInFailures;

    // The address has to be set before registering, because the registration must reach the server
    // whose outbox the tests read. A failed ASSERT here keeps the test body from running without a
    // pending verification.
    void SetUp() override {
        ScreenTest::SetUp();
        startSignedOut();
        app->vault().setServerURL(QUrl(addressOf(verifying)));
        const RegisterResult result = awaitTask(app->vault().registerAccount(newEmail, keys.password));
        ASSERT_TRUE(result.emailVerificationRequired);
        ASSERT_TRUE(app->vault().pendingVerification());
    }

    // With emailSent false the screen opens as it does after a registration whose code did not go
    // out. The handlers capture the fixture, so the view must not outlive it.
    VerifyEmailView& showScreen(bool emailSent = true) {
        VerifyEmailModel::Handlers handlers{
            [this] { ++verified; }, [this](const QString& message) { signInFailures.append(message); },
            [this] {
                ++back;
            }};
        return show(new VerifyEmailView(*app, newEmail, emailSent, std::move(handlers)));
    }

    // Needs a mail to newEmail in the outbox, which SetUp's registration provides. It reads the
    // last one, so the result changes after a resend, and it has no hyphen.
    QString mailedCode() const {
        return QString::fromStdString(*verifying.lastEmailCode(newEmail.toStdString()));
    }
    // Counts what reached the server, so it tells a code that was held back from one that was
    // refused.
    int verifyRequests() const { return requestCount(verifying, "POST", "accounts/verify-email"); }
    // Gives an empty string for a hidden row, so comparing with a text also checks that the row is
    // shown.
    QString notice(const char* name) const { return shown(name) ? find<NoticeRow>(name)->text() : QString(); }
    PlainTextButton* resendButton() const { return find<PlainTextButton>("verify.resend"); }
    // The time moves before the timers do, so the one tick that follows finds the new time,
    // however large the step is.
    void tick(double seconds) {
        advance(seconds);
        timers.advance(VerifyEmailModel::tickInterval);
    }
};

// The confirmation's sign-in while the keyring asks.
class VerifyEmailKeyringTest : public KeyringPromptTest<VerifyEmailTest> {};

} // namespace

// Seven digits must send nothing, and the eighth must start the confirmation without the button or
// Return.
TEST_F(VerifyEmailTest, TypingTheMailedCodeKeyByKeyFormatsItAndConfirmsOnceItIsComplete) {
    VerifyEmailView& screen = showScreen();
    EXPECT_EQ(
        find<GlassText>("verify.message")->text(),
        "We sent an 8-digit code to new@example.com. Enter it to finish setting up your account. The code "
        "works for 15 minutes.");
    EXPECT_TRUE(focused("verify.code"));
    EXPECT_FALSE(enabled("verify.submit"));
    EXPECT_EQ(find("verify.code")->accessibleName(), "Verification code, 8 digits");

    const QString code = mailedCode();
    // For a code of 12345678 the field reads 1, 12, 123, 1234, 1234-5, 1234-56 and 1234-567: the
    // hyphen comes with the fifth digit, not after the fourth.
    const QStringList expected{code.left(1),
                               code.left(2),
                               code.left(3),
                               code.left(4),
                               code.left(4) + "-" + code.mid(4, 1),
                               code.left(4) + "-" + code.mid(4, 2),
                               code.left(4) + "-" + code.mid(4, 3)};
    for (int typed = 0; typed < 7; ++typed) {
        QTest::keyClick(find("verify.code"), code[typed].toLatin1());
        EXPECT_EQ(text("verify.code"), expected[typed]);
    }
    EXPECT_EQ(verifyRequests(), 0);
    advance(30);
    QTest::keyClick(find("verify.code"), code[7].toLatin1());
    EXPECT_EQ(text("verify.code"), code.left(4) + "-" + code.mid(4));
    // The last key press itself starts the confirmation, so the busy state and the locked widgets
    // can be checked before eventually lets it finish.
    EXPECT_EQ(screen.model().busy(), VerifyEmailModel::Busy::verify);
    EXPECT_FALSE(enabled("verify.code"));
    EXPECT_FALSE(enabled("verify.back"));
    QTest::keyClick(find("verify"), Qt::Key_Escape); // no way back while it runs
    ASSERT_TRUE(eventually([&] { return verified == 1; }));
    // Checked after the confirmation has ended, so Escape was dropped and not merely put off.
    EXPECT_EQ(back, 0);
    EXPECT_EQ(verifyRequests(), 1);
    EXPECT_EQ(app->vault().state(), VaultClient::State::unlocked);
}

TEST_F(VerifyEmailTest, APastedCodeKeepsItsFirstEightDigitsAndAWrongOneIsNotSentTwiceByItself) {
    VerifyEmailView& screen = showScreen();
    // Without the letter and the spaces this is 123456789. The ninth digit is cut off, and the
    // complete code is sent by the paste alone.
    QApplication::clipboard()->setText("12a34 5678 9");
    QTest::keyClick(find("verify.code"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text("verify.code"), "1234-5678");
    // Waiting for an idle model works because the paste has already made it busy; otherwise the
    // wait would end before the answer.
    ASSERT_TRUE(eventually([&] { return screen.model().busy() == VerifyEmailModel::Busy::none; }));
    EXPECT_EQ(verifyRequests(), 1);
    EXPECT_EQ(notice("verify.error"), refusalText(400, "invalid_code"));
    // A refusal empties the field and leaves the focus there, so another code can be typed at
    // once.
    EXPECT_EQ(text("verify.code"), "");
    EXPECT_TRUE(focused("verify.code"));

    // The same digits again wait for the button or Return.
    type("verify.code", "1234-5678");
    EXPECT_EQ(screen.model().busy(), VerifyEmailModel::Busy::none);
    EXPECT_EQ(verifyRequests(), 1);
    pressReturn("verify.code");
    // Both parts are needed: the count reaches 2 while the answer may still be on its way, and the
    // next entry needs an idle model.
    ASSERT_TRUE(eventually(
        [&] { return verifyRequests() == 2 && screen.model().busy() == VerifyEmailModel::Busy::none; }));

    // Too few digits: the reason, and nothing is sent.
    type("verify.code", "1234567");
    // No wait follows, since the length is checked before anything is sent and the notice is there
    // when the key press returns.
    pressReturn("verify.code");
    EXPECT_EQ(notice("verify.error"),
              VaultError(VaultError::Code::invalidVerificationCode).errorDescription());
    EXPECT_EQ(verifyRequests(), 2);
    EXPECT_EQ(verified, 0);
}

TEST_F(VerifyEmailTest, AnEditInsideTheCodeKeepsTheCursorByItsDigitsAndEscapeInTheFieldGoesBack) {
    showScreen();
    type("verify.code", "123456");
    auto* field = find<QLineEdit>("verify.code");
    // The field shows 1234-56 with the cursor after 12. Typing 9 gives the digits 1293456, shown
    // as 1293-456, and the cursor stays behind the third digit.
    field->setCursorPosition(2);
    QTest::keyClick(field, Qt::Key_9);
    EXPECT_EQ(field->text(), "1293-456");
    EXPECT_EQ(field->cursorPosition(), 3); // after the digit typed, not at the end
    // Position 5 is just behind the hyphen. Backspace removes the hyphen and no digit, so
    // formatting restores it, and the four digits before the cursor put it at 4.
    field->setCursorPosition(5);
    QTest::keyClick(field, Qt::Key_Backspace); // the hyphen comes back, the cursor stays before it
    EXPECT_EQ(field->text(), "1293-456");
    EXPECT_EQ(field->cursorPosition(), 4);
    EXPECT_EQ(verifyRequests(), 0);

    // The key goes to the field and not to the screen, so this covers Escape while the code is
    // being edited.
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return back == 1; }));
}

TEST_F(VerifyEmailTest, TheResendButtonCountsDownThenAsksForANewCode) {
    // Minutes are not padded and seconds are. There are no hours, so 3600 seconds read 60:00.
    EXPECT_EQ(VerifyEmailModel::countdown(75), "1:15");
    EXPECT_EQ(VerifyEmailModel::countdown(5), "0:05");
    EXPECT_EQ(VerifyEmailModel::countdown(3600), "60:00");

    showScreen();
    EXPECT_EQ(resendButton()->text(), "Send a new code in 1:00");
    tick(45);
    EXPECT_EQ(resendButton()->text(), "Send a new code in 0:15");
    // 45 and 14.8 make 59.8 seconds. The 0.2 left are rounded up to 0:01, so the text does not
    // reach zero while the button is still off.
    tick(14.8);
    EXPECT_EQ(resendButton()->text(), "Send a new code in 0:01");
    EXPECT_EQ(resendButton()->color(), GlassToken::t4);
    EXPECT_FALSE(resendButton()->isUnderlined());
    EXPECT_FALSE(resendButton()->isEnabled());
    // Exactly 60 seconds are enough; the wait does not need to be exceeded.
    tick(0.2);
    EXPECT_EQ(resendButton()->text(), "Send a new code");
    EXPECT_EQ(resendButton()->color(), GlassToken::t1);
    EXPECT_TRUE(resendButton()->isUnderlined());
    ASSERT_TRUE(resendButton()->isEnabled());

    // The server's own clock has not moved: it refuses, and its waiting time restarts the countdown.
    click("verify.resend");
    // The button goes off with the click, before the answer, so a second click cannot ask again.
    EXPECT_FALSE(resendButton()->isEnabled());
    ASSERT_TRUE(eventually([&] { return shown("verify.error"); }));
    // The remaining wait comes from the server and may be a full minute or a little less, so both
    // forms are accepted.
    EXPECT_TRUE(resendButton()->text().startsWith("Send a new code in 0:") ||
                resendButton()->text() == "Send a new code in 1:00");

    // Both clocks have to pass the wait: the server's so that it sends a code, the app's so that
    // the button can be clicked.
    verifying.advanceClock(61);
    tick(61);
    // Read before the click, because mailedCode returns the newest code.
    const QString oldCode = mailedCode();
    // A partial entry, so that the empty field checked below shows that the resend cleared it.
    type("verify.code", "123");
    click("verify.resend");
    ASSERT_TRUE(eventually([&] { return shown("verify.info"); }));
    EXPECT_EQ(notice("verify.info"), "We sent a new code to new@example.com. Earlier codes no longer work.");
    EXPECT_FALSE(shown("verify.error"));
    EXPECT_EQ(text("verify.code"), "");
    EXPECT_TRUE(focused("verify.code"));
    EXPECT_NE(mailedCode(), oldCode);

    // An error hides the information.
    type("verify.code", "1");
    pressReturn("verify.code");
    EXPECT_TRUE(shown("verify.error"));
    EXPECT_FALSE(shown("verify.info"));
}

TEST_F(VerifyEmailTest, AnExpiredConfirmationLeavesOnlyTheWayBack) {
    showScreen();
    // Moves the app's clock just past an hour while the server's stays, so it is the client that
    // finds the confirmation expired.
    advance(3601);
    type("verify.code", mailedCode());
    ASSERT_TRUE(eventually([&] { return shown("verify.error"); }));
    const QString expired = VaultError(VaultError::Code::verificationExpired).errorDescription();
    EXPECT_EQ(notice("verify.error"), expired);
    EXPECT_FALSE(shown("verify.code"));
    EXPECT_FALSE(shown("verify.submit"));
    EXPECT_FALSE(shown("verify.resend"));
    EXPECT_TRUE(shown("verify.message"));
    EXPECT_TRUE(enabled("verify.back"));

    click("verify.back");
    ASSERT_TRUE(eventually([&] { return back == 1; }));
    // Going back also drops the pending verification in the engine, not just the screen.
    EXPECT_FALSE(app->vault().pendingVerification());
}

TEST_F(VerifyEmailTest, WithoutAPendingConfirmationANewCodeEndsTheStep) {
    // The engine now has nothing pending although the screen opens. No wait runs either, so the
    // resend button is enabled from the start.
    awaitTask(app->vault().cancelVerification());
    showScreen(false);
    EXPECT_EQ(notice("verify.error"), "We couldn't send the code. Send a new one below.");
    EXPECT_TRUE(focused("verify.code"));
    EXPECT_TRUE(resendButton()->isEnabled());
    click("verify.resend");
    // Waits for the field to go, because an error row is shown from the beginning and waiting for
    // that would end at once.
    ASSERT_TRUE(eventually([&] { return !shown("verify.code"); }));
    EXPECT_EQ(notice("verify.error"), VaultError(VaultError::Code::verificationExpired).errorDescription());
}

TEST_F(VerifyEmailTest, ACodeThatWasNotSentWhileTheWaitRunsIsExplained) {
    // Unlike the test above, SetUp's pending verification is kept and its wait still runs, so the
    // text points to the timer and not to the button.
    showScreen(false);
    EXPECT_EQ(notice("verify.error"),
              "No code was sent: this address has had several codes recently. Ask for a "
              "new one when the timer below runs out.");
}

TEST_F(VerifyEmailTest, BackDropsTheConfirmationAlsoWhileANewCodeIsOnItsWay) {
    VerifyEmailView& screen = showScreen();
    // Uses up the wait that began with the registration, so the click below finds the button
    // enabled.
    tick(60);
    click("verify.resend");
    EXPECT_EQ(screen.model().busy(), VerifyEmailModel::Busy::resend);
    EXPECT_TRUE(resendButton()->isBusy());
    // A resend leaves the way back open, whereas a running confirmation locks it.
    EXPECT_TRUE(enabled("verify.back"));
    QTest::keyClick(find("verify"), Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return back == 1; }));
    EXPECT_FALSE(app->vault().pendingVerification());
    // Back may be reported before the resend has ended; the model must still come to rest
    // afterwards.
    ASSERT_TRUE(eventually([&] { return screen.model().busy() == VerifyEmailModel::Busy::none; }));
}

TEST_F(VerifyEmailKeyringTest, WhileTheKeyringAsksTheScreenSaysSoAndTheResendLinkKeepsItsCountdown) {
    VerifyEmailView& screen = showScreen();
    tick(15);
    EXPECT_FALSE(shown("verify.keychainWait"));
    type("verify.code", mailedCode());
    // The code is confirmed and the engine's confirmation is over; its sign-in waits on the keyring.
    ASSERT_TRUE(eventually([&] { return keyring.prompts() > 0 && shown("verify.keychainWait"); }));
    EXPECT_EQ(find<GlassText>("verify.keychainWait")->text(), "Waiting for the system keyring…");
    EXPECT_FALSE(app->vault().pendingVerification());
    // Busy covers the sign-in as well as the confirmation, so the screen stays locked although the
    // engine has nothing pending.
    EXPECT_EQ(screen.model().busy(), VerifyEmailModel::Busy::verify);
    EXPECT_EQ(resendButton()->text(), "Send a new code in 0:45");
    EXPECT_EQ(resendButton()->color(), GlassToken::t4);
    EXPECT_FALSE(resendButton()->isUnderlined());
    EXPECT_FALSE(resendButton()->isEnabled());
    window->resize(460, 640); // about the sign-in column's width
    Gallery::shoot(*window, "screen-verify-keyring-asks", ColorScheme::dark);
    Gallery::shoot(*window, "screen-verify-keyring-asks", ColorScheme::light);

    // The countdown runs out; the link stays as it was until the wait ends.
    tick(45);
    // 15 and 45 seconds make up the full minute, so the text loses its time, while the colour, the
    // underline and the enabled state still follow the wait on the keyring.
    EXPECT_EQ(resendButton()->text(), "Send a new code");
    EXPECT_FALSE(screen.model().resendLooksLive());
    EXPECT_EQ(resendButton()->color(), GlassToken::t4);
    EXPECT_FALSE(resendButton()->isUnderlined());
    EXPECT_FALSE(resendButton()->isEnabled());

    keyring.dismissPrompts(); // the keyring keeps nothing: the sign-in goes on without it
    ASSERT_TRUE(eventually([&] { return verified == 1 && !shown("verify.keychainWait"); }));
    EXPECT_EQ(app->vault().state(), VaultClient::State::unlocked);
}
