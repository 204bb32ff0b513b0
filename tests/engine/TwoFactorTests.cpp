/*
 * Turns two-factor sign-in on and off against a running development server and compares what the
 * client's account, the stored cache and the logged request bodies say about it. Codes are
 * computed from the setup secret for the server's time, so the clock is moved first and the code
 * made from the time that move returns. The last test scripts the server's answer instead, which
 * lets it use a made-up code and lock the vault while the request is pending.
 */
#include "AccountFixture.h"

#include "QuiventraKit/model/Timestamp.h"
#include "QuiventraKit/tools/TOTP.h"

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

const QString enablePath = QStringLiteral("/api/v1/accounts/2fa/enable");
const QString disablePath = QStringLiteral("/api/v1/accounts/2fa/disable");

class TwoFactorTest : public AccountFixture {
protected:
    // Moves the server's clock (a day ahead of this machine's at first, so that a code is right only
    // when it is computed for the server's time; then 30 s on, to a step whose code is not used up)
    // and returns its time.
    QDateTime moveServerClock(int seconds = 86400) const {
        const DevServerProcess::Reply reply = server.hook(
            "POST", "/__test/clock", QStringLiteral(R"({"advanceSeconds": %1})").arg(seconds).toStdString());
        const QString now =
            QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object()["now"].toString();
        return *Timestamp::date(now);
    }

    QString codeAt(const TwoFactorSetup& setup, const QDateTime& at) const {
        return TOTP::code(setup.secret, at).code;
    }

    // Reads the flag from storage rather than from the engine, so a change that reached only the
    // memory shows up. A cache must have been stored, as the loaded value is used directly.
    bool cachedFlag() const { return storage->load()->account.twoFactorEnabled; }
};

} // namespace

TEST_F(TwoFactorTest, TurnedOnItGuardsSignInWithACodeOrARecoveryCodeUntilTurnedOff) {
    auto vault = unlockedEngine(storage);
    const TwoFactorSetup setup = awaitTask(vault->setupTwoFactor());
    EXPECT_FALSE(setup.secret.isEmpty());
    EXPECT_TRUE(setup.otpauthUri.contains(setup.secret));
    EXPECT_FALSE(vault->account()->twoFactorEnabled); // setting up changes nothing yet

    const QDateTime serverNow = moveServerClock();
    const QString code = codeAt(setup, serverNow);
    // Connected after the setup, so the count covers enabling (1) and disabling (2) and nothing
    // before them.
    SignalCounter accountChanges(vault.get(), &VaultClient::accountChanged);
    // The blanks and the line break must be trimmed on the way out: the logged body is compared
    // with the bare code below.
    const QStringList recoveryCodes = awaitTask(vault->enableTwoFactor("  " + code + " \r\n", keys.password));

    EXPECT_FALSE(recoveryCodes.isEmpty());
    ASSERT_EQ(bodiesSentTo(enablePath).size(), 1);
    EXPECT_EQ(bodiesSentTo(enablePath)[0]["code"].toString(), code);
    EXPECT_EQ(Base64URL::decode(bodiesSentTo(enablePath)[0]["authKey"].toString()),
              keys.authKey.view().toByteArray());
    EXPECT_TRUE(vault->account()->twoFactorEnabled);
    EXPECT_EQ(accountChanges.count, 1);
    EXPECT_TRUE(cachedFlag());

    // Sign-in now needs a second factor: the current code, or one of the recovery codes.
    try {
        signedInDevice(keys.password);
        ADD_FAILURE() << "signed in without a code";
    } catch (const APIError& error) {
        EXPECT_EQ(error.code(), "two_factor_required");
    }
    const QDateTime signInTime = moveServerClock(30);
    EXPECT_EQ(signedInDevice(keys.password, codeAt(setup, signInTime))->state(),
              VaultClient::State::unlocked);
    // A recovery code is not tied to the clock, so this sign-in needs no further step.
    EXPECT_EQ(signedInDevice(keys.password, recoveryCodes[0])->state(), VaultClient::State::unlocked);

    const QDateTime disableTime = moveServerClock(30);
    awaitTask(vault->disableTwoFactor(keys.password, codeAt(setup, disableTime) + "\n"));
    ASSERT_EQ(bodiesSentTo(disablePath).size(), 1);
    EXPECT_EQ(bodiesSentTo(disablePath)[0]["code"].toString(), codeAt(setup, disableTime));
    EXPECT_FALSE(vault->account()->twoFactorEnabled);
    EXPECT_EQ(accountChanges.count, 2);
    EXPECT_FALSE(cachedFlag());
    EXPECT_EQ(signedInDevice(keys.password)->state(), VaultClient::State::unlocked);
}

TEST_F(TwoFactorTest, TheServerRefusesAWrongCodeAndTheDeviceAWrongPassword) {
    auto vault = unlockedEngine(storage);
    const TwoFactorSetup setup = awaitTask(vault->setupTwoFactor());
    // The setup sent a request of its own; with the log cleared, the check for no requests covers
    // just the two refused calls.
    server.clearRequestLog();

    // The password is checked on the device before the code is sent, so the made-up code plays no
    // part here.
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->enableTwoFactor("123456", "not it")); }),
              Code::wrongPassword);
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->disableTwoFactor("", "123456")); }),
              Code::emptyPassword);
    EXPECT_TRUE(requestLines().isEmpty());

    // Picks six digits that differ from the current code: "000000", or "111111" should the current
    // code happen to be "000000".
    const QString wrong = codeAt(setup, moveServerClock()) == "000000" ? "111111" : "000000";
    try {
        awaitTask(vault->enableTwoFactor(wrong, keys.password));
        ADD_FAILURE() << "a wrong code was accepted";
    } catch (const APIError& error) {
        EXPECT_EQ(error.code(), "invalid_two_factor");
    }
    EXPECT_FALSE(vault->account()->twoFactorEnabled);
    EXPECT_FALSE(cachedFlag());
    EXPECT_EQ(vault->state(), VaultClient::State::unlocked);
}

TEST_F(TwoFactorTest, TheRecoveryCodesComeBackWhenTheVaultLocksMeanwhile) {
    auto vault = unlockedEngine(storage);
    server.scriptReply(R"({"path": "/api/v1/accounts/2fa/enable", "delayMs": 300,
                           "body": {"recoveryCodes": ["abcde-fghjk", "mnpqr-stuvw"]}})");

    QCoro::Task<QStringList> enabling = vault->enableTwoFactor("123456", keys.password);
    // Waits until the request is in the server's log, so that the lock falls between the upload
    // and its answer, which the script holds back for 300 ms.
    runUntil([&] { return !bodiesSentTo(enablePath).isEmpty(); });
    vault->lock();

    // The task still hands over the codes instead of failing as locked, while the account and the
    // cache keep the old flag.
    EXPECT_EQ(awaitTask(std::move(enabling)), (QStringList{"abcde-fghjk", "mnpqr-stuvw"}));
    EXPECT_FALSE(cachedFlag()); // left for the next sync to read from the server
    EXPECT_FALSE(vault->account()->twoFactorEnabled);
}
