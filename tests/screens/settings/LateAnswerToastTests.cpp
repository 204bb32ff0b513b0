// The answer to an account operation of the security panes comes late, after the vault locked: its
// toast shows while the account that asked is still the one signed in, and never to an account
// signed in since.
#include "tests/appmodel/AppModelFixture.h"
#include "tests/engine/HeldReplies.h"

#include "App/screens/settings/ChangePasswordModel.h"
#include "App/screens/settings/TwoFactorModel.h"

#include <QThreadPool>

#include <functional>

using namespace quiventra;
using namespace quiventra::test;

namespace {

class LateAnswerToast : public AppModelTest {
protected:
    std::shared_ptr<HeldReplies> held = std::make_shared<HeldReplies>();

    LateAnswerToast() { network = std::make_shared<NetworkSession>(held); }
    void TearDown() override {
        held->close();
        AppModelTest::TearDown();
    }
};

} // namespace

TEST_F(LateAnswerToast, ShowsOnlyWhileTheAccountThatAskedIsSignedIn) {
    const QString bob = QStringLiteral("bob@example.com");
    registerAccount(bob);
    // Starts the operation through its pane's model, which the test keeps.
    using Start = std::function<std::unique_ptr<QObject>(AppModel&, const QString& password)>;
    const Start changePassword = [](AppModel& app, const QString& password) {
        auto pane = std::make_unique<ChangePasswordModel>(app);
        pane->setCurrent(password);
        pane->setNewPassword(QStringLiteral("a new master password"));
        pane->setConfirmation(QStringLiteral("a new master password"));
        pane->submit();
        return pane;
    };
    const auto twoFactor = [](void (TwoFactorModel::*run)()) -> Start {
        return [run](AppModel& app, const QString& password) {
            auto pane = std::make_unique<TwoFactorModel>(app);
            pane->setCode(QStringLiteral("123456"));
            pane->setPassword(password);
            (pane.get()->*run)();
            return pane;
        };
    };
    struct Case {
        const char* name;
        QString path;
        const char* script; // the server's answer where it would need a code the test has not got
        Start start;
        bool anotherSignsIn; // else the vault only stays locked
        std::optional<QString> toast;
    };
    const Case cases[] = {
        {"password change, another account signed in", "/api/v1/accounts/change-password", nullptr,
         changePassword, true, std::nullopt},
        {"two-factor off, another account signed in", "/api/v1/accounts/2fa/disable",
         R"({"path": "/api/v1/accounts/2fa/disable"})", twoFactor(&TwoFactorModel::disable), true,
         std::nullopt},
        {"two-factor on, another account signed in", "/api/v1/accounts/2fa/enable",
         R"({"path": "/api/v1/accounts/2fa/enable", "body": {"recoveryCodes": ["abcde-fghjk"]}})",
         twoFactor(&TwoFactorModel::enable), true, std::nullopt},
        {"password change, the vault locked", "/api/v1/accounts/change-password", nullptr, changePassword,
         false, QStringLiteral("Master password changed")},
    };
    int asker = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString asking = QStringLiteral("asker%1@example.com").arg(++asker);
        registerAccount(asking);
        if (vault().state() != VaultClient::State::loggedOut)
            awaitTask(app->logOut());
        awaitTask(vault().login(asking, keys.password));
        settle();
        if (c.script)
            server.scriptReply(c.script);
        held->holdNext(c.path.toUtf8());
        const std::unique_ptr<QObject> pane = c.start(*app, keys.password);
        ASSERT_TRUE(eventually([&] { return held->isHolding(); }));

        app->lock();
        if (c.anotherSignsIn) {
            awaitTask(app->logOut());
            awaitTask(vault().login(bob, keys.password));
            settle();
        }
        ASSERT_EQ(toastText(), std::nullopt);
        held->release();
        QThreadPool::globalInstance()->waitForDone(); // the answer is on its way to the operation,
        QCoreApplication::sendPostedEvents();         // which has ended with it by now

        EXPECT_EQ(toastText(), c.toast);
        if (c.anotherSignsIn)
            EXPECT_FALSE(app->recoveryCodesReminder().isDue(vault().account()->id));
    }
}
