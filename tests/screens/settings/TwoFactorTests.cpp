// The two-factor pane against the local server: from the setup key to the recovery codes and off
// again, its rules, its failures, and what happens to the codes when the pane or the vault goes.
#include "tests/screens/settings/SettingsPaneFixture.h"

#include "App/design/FieldRow.h"
#include "App/design/Format.h"
#include "App/design/GlassText.h"
#include "App/design/QRCodeView.h"
#include "App/screens/settings/TwoFactorModel.h"
#include "App/screens/settings/TwoFactorView.h"
#include "QuiventraKit/security/SecureClipboard.h"
#include "QuiventraKit/tools/TOTP.h"

#include <QAbstractButton>

using namespace quiventra;
using namespace quiventra::test;
using Screen = TwoFactorModel::Screen;

namespace {

const QString enablePath = QStringLiteral("/api/v1/accounts/2fa/enable");

// Fixture for the pane and its model against the local server. It keeps track of the server's
// time, so that tests can compute codes the server accepts, and offers steps that each wait for
// the operation they start.
class TwoFactorPane : public SettingsPaneTest {
protected:
    // The time the server gave at the last clock move. It does not run on by itself, so codeOf
    // gives the same code until moveServerClock is called again.
    QDateTime serverNow;

    void SetUp() override {
        SettingsPaneTest::SetUp();
        // The server's clock runs a day ahead, so only a code made for the server's time is right.
        moveServerClock(86400);
    }

    // A code is used up once accepted: the next one is that of a later 30-second step.
    void moveServerClock(int seconds) {
        // Advances the clock from where it stands and takes the new time from the reply, so the
        // test and the server agree without the local clock.
        const DevServerProcess::Reply reply = server.hook(
            "POST", "/__test/clock", QStringLiteral(R"({"advanceSeconds": %1})").arg(seconds).toStdString());
        serverNow = *Timestamp::date(
            QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object()["now"].toString());
    }

    // A shown pane on its setup screen.
    TwoFactorView* paneInSetup() {
        auto* pane = show<TwoFactorView>();
        named<GlassButton>(*pane, "twofactor.begin")->click();
        // The click only starts the request; the setup screen can be relied on once the model is
        // no longer busy.
        EXPECT_TRUE(eventually([&] { return !pane->model().busy(); }));
        EXPECT_EQ(pane->model().screen(), Screen::setup);
        return pane;
    }

    // The server's key's code now, computed with the kit.
    QString codeOf(const TwoFactorSetup& setup) const { return TOTP::code(setup.secret, serverNow).code; }

    // Types the code and the master password into the setup screen and turns two-factor on.
    void turnOn(TwoFactorView* pane, const QString& code, const QString& password) {
        // type() clears a field before it writes, so this can be called again after a failed
        // attempt.
        type(named<GlassField>(*pane, "twofactor.code"), code);
        type(named<GlassField>(*pane, "twofactor.password"), password);
        named<GlassButton>(*pane, "twofactor.enable")->click();
        // Waits for the end of the operation, not for its success, so the tests of a wrong
        // password or code use it too.
        ASSERT_TRUE(eventually([&] { return !pane->model().busy(); }));
    }

    // A pane showing the recovery codes of a real turn-on.
    TwoFactorView* paneShowingCodes() {
        TwoFactorView* pane = paneInSetup();
        turnOn(pane, codeOf(*pane->model().setup()), keys.password);
        EXPECT_EQ(pane->model().screen(), Screen::recoveryCodes);
        return pane;
    }

    // Counts what reached the server, which tells a refusal made on this side from one made by the
    // server.
    qsizetype enableRequests() const { return requestsTo(server, "POST", enablePath).size(); }
    QString errorShown(const TwoFactorView& pane) const { return labelText(pane, "twofactor.error"); }
    QString noticeShown(const TwoFactorView& pane) const {
        return labelText(pane, "twofactor.codesNotSaved");
    }
    QStringList textsShown(const QWidget& pane) const {
        QStringList texts;
        for (GlassText* text : pane.findChildren<GlassText*>())
            if (shows(text))
                texts.append(text->text());
        return texts;
    }
};

} // namespace

TEST_F(TwoFactorPane, TurnsOnFromTheSetupKeyThroughTheRecoveryCodesAndOffAgain) {
    auto* pane = show<TwoFactorView>();
    EXPECT_EQ(pane->model().screen(), Screen::off);
    EXPECT_TRUE(labelShown(*pane, "Two-factor sign-in is off", "lock.open"));
    ASSERT_TRUE(named<GlassButton>(*pane, "twofactor.begin"));
    EXPECT_EQ(named<GlassButton>(*pane, "twofactor.begin")->text(), "Set Up Two-Factor\u2026");
    shoot("twofactor-off");

    named<GlassButton>(*pane, "twofactor.begin")->click();
    ASSERT_TRUE(eventually([&] { return pane->model().setup().has_value(); }));
    EXPECT_EQ(pane->model().screen(), Screen::setup);
    // A copy, because the model drops its setup once two-factor is on, and the key is needed again
    // to compute the code that turns it off.
    const TwoFactorSetup setup = *pane->model().setup();
    auto* qr = pane->findChild<QRCodeView*>();
    ASSERT_TRUE(shows(qr));
    EXPECT_TRUE(qr->hasCode());
    // The key in groups of four; a click copies it whole, as a secret.
    auto* key = named<FieldRow>(*pane, "twofactor.setupKey");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->label(), "Setup key");
    // Comparing inside EXPECT_TRUE keeps the key out of the test output, since EXPECT_EQ prints
    // both values when it fails.
    EXPECT_TRUE(key->value() == setup.secret);
    // The grouping is for display only: the row's value stays the unbroken key, and that is what
    // the copy button puts on the pasteboard.
    EXPECT_TRUE(key->options().display == Format::grouped(setup.secret, 4));
    EXPECT_EQ(key->options().display->split(' ').first().size(), 4);
    EXPECT_TRUE(key->options().sensitive && key->options().monospaced && !key->options().concealed);
    key->copyButton()->click();
    EXPECT_TRUE(pasteboard.text(u"text/plain") == setup.secret);
    EXPECT_TRUE(pasteboard.text(SecureClipboard::concealedType));
    EXPECT_EQ(toastText(), "Setup key copied · clears in 30 s");
    // Five characters, one short of what enabling needs, fill the field for the picture; turnOn
    // replaces them.
    type(named<GlassField>(*pane, "twofactor.code"), "12345");
    shoot("twofactor-setup", 820);

    // The code the kit computes from the server's key turns it on; the codes show although the
    // account already says that two-factor is on.
    turnOn(pane, " " + codeOf(setup) + " ", keys.password);
    // The code went in with a space on each side and was accepted, so the outer spaces are dropped
    // before it is sent.
    EXPECT_EQ(errorShown(*pane), "");
    EXPECT_TRUE(vault().account()->twoFactorEnabled);
    EXPECT_EQ(pane->model().screen(), Screen::recoveryCodes);
    // Once the codes are there, the setup key, the typed code and the password have served their
    // purpose and must be gone from the model.
    EXPECT_FALSE(pane->model().setup());
    EXPECT_TRUE(pane->model().code().isEmpty() && pane->model().password().isEmpty());
    const QStringList codes = *pane->model().recoveryCodes();
    ASSERT_FALSE(codes.isEmpty());
    const QStringList shown = textsShown(*pane);
    EXPECT_TRUE(
        std::all_of(codes.begin(), codes.end(), [&](const QString& code) { return shown.contains(code); }));
    // The codes have not been confirmed as saved yet, so leaving now would have to ask first.
    EXPECT_FALSE(pane->canLeave());
    shoot("twofactor-codes", 560);

    button(*pane, "Copy All Codes")->click();
    EXPECT_TRUE(pasteboard.text(u"text/plain") == codes.join('\n'));
    // One line per code with no line break at the end: three codes would hold two breaks.
    EXPECT_EQ(pasteboard.text(u"text/plain")->count('\n'), codes.size() - 1);
    EXPECT_TRUE(pasteboard.text(SecureClipboard::concealedType));
    EXPECT_EQ(toastText(), "Recovery codes copied · clears in 30 s");

    // Done confirms the codes, which moves the pane on and lets it be left without a question.
    named<GlassButton>(*pane, "twofactor.done")->click();
    EXPECT_EQ(pane->model().screen(), Screen::on);
    EXPECT_TRUE(labelShown(*pane, "Two-factor sign-in is on", "lock.shield.fill"));
    EXPECT_TRUE(pane->canLeave());
    auto* turnOff = button(*pane, "Turn Off Two-Factor");
    ASSERT_TRUE(turnOff);
    EXPECT_EQ(turnOff->kind(), GlassButton::Kind::danger);
    EXPECT_FALSE(turnOff->isEnabled());
    type(field(*pane, "Master password"), keys.password);
    type(field(*pane, "Current 6-digit code"), "1");
    shoot("twofactor-on");
    // Thirty seconds is exactly one step, wherever in a step the clock stands: second 59 is in
    // step 1 and second 89 in step 2. The code used to turn two-factor on is spent, so the same
    // one would not do here.
    moveServerClock(30);
    type(field(*pane, "Current 6-digit code"), codeOf(setup) + "\n");
    turnOff->click();
    ASSERT_TRUE(eventually([&] { return !pane->model().busy(); }));
    EXPECT_EQ(errorShown(*pane), "");
    EXPECT_EQ(toastText(), "Two-factor turned off");
    EXPECT_EQ(app->toasts().toast()->systemImage, "lock.open.fill");
    EXPECT_FALSE(vault().account()->twoFactorEnabled);
    EXPECT_EQ(pane->model().screen(), Screen::off);
    EXPECT_TRUE(pane->model().code().isEmpty() && pane->model().password().isEmpty());
    EXPECT_TRUE(field(*pane, "Master password") == nullptr); // the off screen has none
}

TEST_F(TwoFactorPane, TurningOnNeedsAPasswordAndSixCharactersBetweenSpacesAndTabsTurningOffAnyCode) {
    // A model without a view is enough, since the two rules depend only on the code and password
    // set on it.
    TwoFactorModel model(*app);
    const struct {
        QString code;
        bool enables;
    } cases[] = {
        {" 12345 ", false}, {"\t12345\t", false}, {"12345", false},  {"123456", true}, {"1234567", true},
        {"12345678", true}, {"abcdef", true},     {"12345\n", true}, // line breaks are not trimmed here
        {"", false},
    };
    // Each code is tried without a password, which must block it, and then with one. " 12345 "
    // trims to five characters and fails, "12345" with a line break counts six and passes, and
    // "abcdef" shows that digits are not required here.
    for (const auto& c : cases) {
        model.setCode(c.code);
        model.setPassword("");
        EXPECT_FALSE(model.canEnable()) << c.code.toStdString();
        model.setPassword("x");
        EXPECT_EQ(model.canEnable(), c.enables) << c.code.toStdString();
    }
    // Turning off asks only that the code is not empty: one digit, a longer code with hyphens and
    // even a single space pass.
    for (const QString& code : {QString("1"), QString("ABCD-EFGH-IJKL"), QString(" ")}) {
        model.setCode(code);
        EXPECT_TRUE(model.canDisable()) << code.toStdString();
    }
    model.setCode("");
    EXPECT_FALSE(model.canDisable());
    model.setCode("123456");
    model.setPassword("");
    EXPECT_FALSE(model.canDisable());
}

TEST_F(TwoFactorPane, AWrongPasswordSendsNothingAndAWrongCodeKeepsTheSetupWithWhatWasTyped) {
    TwoFactorView* pane = paneInSetup();
    const TwoFactorSetup setup = *pane->model().setup();
    const qsizetype before = enableRequests();

    // The code is right and only the password is wrong, so the unchanged request count shows that
    // the password is checked before anything is sent.
    turnOn(pane, codeOf(setup), "not the password");
    EXPECT_EQ(errorShown(*pane), "That master password is not correct.");
    EXPECT_EQ(enableRequests(), before);
    EXPECT_EQ(pane->model().screen(), Screen::setup);

    // Picks a code sure to be wrong: should the right one happen to be 000000, 111111 is used
    // instead.
    const QString wrong = codeOf(setup) == "000000" ? "111111" : "000000";
    turnOn(pane, wrong, keys.password);
    EXPECT_EQ(errorShown(*pane), "That two-factor code is not correct.");
    EXPECT_EQ(enableRequests(), before + 1);
    EXPECT_EQ(pane->model().screen(), Screen::setup);
    // The same setup stays valid, so a key already entered in an authenticator app still works for
    // the next try.
    EXPECT_TRUE(pane->model().setup() == setup);
    EXPECT_EQ(named<GlassField>(*pane, "twofactor.code")->text(), wrong);
    EXPECT_TRUE(named<GlassField>(*pane, "twofactor.password")->text() == keys.password);
    EXPECT_TRUE(named<GlassButton>(*pane, "twofactor.enable")->isEnabled()); // retry at once
    EXPECT_FALSE(vault().account()->twoFactorEnabled);
    shoot("twofactor-setup-error", 900);

    // The error stays until the next operation starts.
    type(named<GlassField>(*pane, "twofactor.code"), codeOf(setup));
    EXPECT_EQ(errorShown(*pane), "That two-factor code is not correct.");
    named<GlassButton>(*pane, "twofactor.enable")->click();
    // Checked without waiting: the old error goes as the operation starts, not when its result
    // arrives.
    EXPECT_EQ(errorShown(*pane), "");
    ASSERT_TRUE(eventually([&] { return !pane->model().busy(); }));
    EXPECT_EQ(pane->model().screen(), Screen::recoveryCodes);
    // Confirms the codes so that the test ends with none left unsaved in the pane.
    pane->model().confirmSaved();
}

TEST_F(TwoFactorPane, LeavingUnconfirmedCodesAsksFirstAndLeavesOnlyWhenTold) {
    TwoFactorView* pane = paneShowingCodes();
    int left = 0, stayed = 0;
    // Takes one callback for leaving and one for staying. Nothing is called yet: the question is
    // open and the pane waits for its answer.
    pane->confirmLeave([&] { ++left; }, [&] { ++stayed; });
    AlertDialog* box = question(*pane, "twofactor.leaveQuestion");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->windowModality() == Qt::WindowModal);
    EXPECT_EQ(box->title(), "Leave Without Saving the Recovery Codes?");
    shoot(*box, "twofactor-leave-question");
    answer(box, "Cancel");
    EXPECT_EQ(left, 0);
    EXPECT_EQ(stayed, 1); // the asker hears that the user stays (a quit is dropped)
    EXPECT_EQ(pane->model().screen(), Screen::recoveryCodes);

    // A newer request while the question is open takes the older one's place, which hears so.
    pane->confirmLeave([&] { ADD_FAILURE() << "the replaced request left"; }, [&] { ++stayed; });
    pane->confirmLeave([&] { ++left; }, [&] { ADD_FAILURE() << "stayed after leaving"; });
    // The count goes from 1 to 2 through the first request's stay callback. Its leave callback
    // must not run, not even when the second request is later granted.
    EXPECT_EQ(stayed, 2);
    answer(question(*pane, "twofactor.leaveQuestion"), "Leave Without Saving");
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(pane->canLeave());
    // Leaving on the user's word gives the codes up, so the model moves to the "on" screen just as
    // it does after Done.
    EXPECT_EQ(pane->model().screen(), Screen::on);
    pane->confirmLeave([&] { ++left; }); // nothing left to lose: at once
    EXPECT_EQ(left, 2);
    EXPECT_FALSE(question(*pane, "twofactor.leaveQuestion"));

    // Leaving on the user's word is no loss to remind of: the next pane shows "on" without it.
    TwoFactorView* next = show<TwoFactorView>();
    EXPECT_EQ(next->model().screen(), Screen::on);
    EXPECT_EQ(noticeShown(*next), "");
}

TEST_F(TwoFactorPane, ALockDiscardsEverySecretAndTheNextPaneSaysOnceThatTheCodesWereLost) {
    TwoFactorView* pane = paneShowingCodes();
    const QStringList codes = *pane->model().recoveryCodes();
    int stayed = 0;
    // Leaves a question open, so that the lock has to settle the request as well as clear the
    // codes.
    pane->confirmLeave([] { ADD_FAILURE() << "left after a lock"; }, [&] { ++stayed; });
    ASSERT_TRUE(question(*pane, "twofactor.leaveQuestion"));

    app->lock();
    // The lock answers the open request as staying: whoever asked hears back, and the leave
    // callback does not run.
    EXPECT_EQ(stayed, 1);
    EXPECT_FALSE(pane->model().recoveryCodes());
    EXPECT_FALSE(question(*pane, "twofactor.leaveQuestion"));
    const QStringList shown = textsShown(*pane);
    EXPECT_TRUE(
        std::none_of(codes.begin(), codes.end(), [&](const QString& code) { return shown.contains(code); }));
    // The pane has to go before the next one is shown, since the notice is meant for a pane made
    // after the loss.
    window.reset(); // as the Security tab drops its pane

    unlockApp();
    TwoFactorView* next = show<TwoFactorView>();
    EXPECT_EQ(next->model().screen(), Screen::on);
    EXPECT_EQ(noticeShown(*next), TwoFactorModel::lostCodesNotice());
    shoot("twofactor-on-codes-lost");
    // The first new pane used the notice up, so another one made right after it shows none.
    EXPECT_EQ(noticeShown(*show<TwoFactorView>()), ""); // once
}

TEST_F(TwoFactorPane, ASetupAndTypedSecretsAreGoneWhenTheVaultLocks) {
    TwoFactorView* pane = paneInSetup();
    type(named<GlassField>(*pane, "twofactor.code"), "123456");
    type(named<GlassField>(*pane, "twofactor.password"), keys.password);

    app->lock();
    EXPECT_FALSE(pane->model().setup());
    EXPECT_FALSE(pane->findChild<FieldRow*>());
    EXPECT_FALSE(pane->findChild<QRCodeView*>());
    // Goes through every field in the pane, shown or not, since a hidden one could still hold
    // typed text.
    for (GlassField* field : pane->findChildren<GlassField*>())
        EXPECT_TRUE(field->text().isEmpty()) << field->placeholderText().toStdString();
    EXPECT_EQ(pane->model().screen(), Screen::off);
}

TEST_F(TwoFactorPane, CodesThatComeBackWhenNoPaneCanShowThemAreRemembered) {
    TwoFactorView* pane = paneInSetup();
    // The reply is scripted, so the code typed below need not be a real one. The delay of 300 ms
    // leaves time to remove the pane between the request and its answer.
    server.scriptReply(R"({"path": "/api/v1/accounts/2fa/enable", "delayMs": 300,
                           "body": {"recoveryCodes": ["abcde-fghjk", "mnpqr-stuvw"]}})");
    type(named<GlassField>(*pane, "twofactor.code"), "123456");
    type(named<GlassField>(*pane, "twofactor.password"), keys.password);
    named<GlassButton>(*pane, "twofactor.enable")->click();
    // Waits until the server has the request. If the pane went earlier, the test might not reach
    // the case of codes arriving with no pane to show them.
    ASSERT_TRUE(eventually([&] { return enableRequests() == 1; }));
    EXPECT_TRUE(pane->canLeave()); // nothing shown yet
    // Destroys the pane while the reply is still on its way; the operation has to finish without
    // it.
    window.reset();

    // The account turning on shows that the reply was handled, so only now can a new pane be
    // expected to tell of the lost codes.
    ASSERT_TRUE(eventually([&] { return vault().account()->twoFactorEnabled; }));
    TwoFactorView* next = show<TwoFactorView>();
    EXPECT_EQ(noticeShown(*next), TwoFactorModel::lostCodesNotice());
}
