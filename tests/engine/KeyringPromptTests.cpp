// Signing up while the keyring asks the user, on a private bus: nobody answers its prompt, or the
// user dismisses it. The engine's thread goes on meanwhile, the sign-up completes without the
// keyring, and the sealed session carries the token to the next start and to the log-out.

#include "SignInFixture.h"

#include "QuiventraKit/platform/SecretServiceKeychain.h"
#include "QuiventraKit/security/KeychainSessionTokenStore.h"
#include "tests/support/PromptingKeyring.h"

#include <QTimer>

using namespace quiventra;
using namespace quiventra::test;
using Prompt = PromptingKeyring::Prompt;

namespace {

const QString email = QStringLiteral("prompted@example.com");

// The keyring's token store, telling whether a save is under way.
class WatchedTokenStore final : public SessionTokenStore {
public:
    explicit WatchedTokenStore(std::shared_ptr<SessionTokenStore> inner) : m_inner(std::move(inner)) {}

    bool saving = false;

    QCoro::Task<std::optional<QString>> load(QString account) const override {
        co_return co_await m_inner->load(std::move(account));
    }
    QCoro::Task<bool> save(QString token, QString account) override {
        saving = true;
        const bool kept = co_await m_inner->save(std::move(token), std::move(account));
        saving = false;
        co_return kept;
    }
    QCoro::Task<> remove(QString account) override { co_await m_inner->remove(std::move(account)); }

private:
    std::shared_ptr<SessionTokenStore> m_inner;
};

struct Case {
    const char* name;
    Prompt prompt;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class KeyringPromptTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyringPromptTest, SignUpGoesOnWithoutTheKeyringAndTheSealedTokenEndsTheSession) {
    PromptingKeyring keyring(GetParam().prompt);
    SignInFixture f;
    auto tokens = std::make_shared<WatchedTokenStore>(std::make_shared<KeychainSessionTokenStore>(
        KeychainSessionTokenStore::defaultService, QStringLiteral("team.private"),
        std::make_shared<SecretServiceKeychain>(std::chrono::milliseconds(300)), InfoDictionary()));
    f.tokens = tokens;
    VaultClient& first = f.client();

    // A timer of the engine's thread, ticking while the keyring's prompt is up.
    int ticksWhilePrompted = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (tokens->saving && keyring.prompts() > 0)
            ++ticksWhilePrompted;
    });
    timer.start();
    await(first.registerAccount(email, f.password, std::nullopt));
    timer.stop();
    EXPECT_EQ(first.state(), VaultClient::State::unlocked);
    EXPECT_FALSE(first.needsSignIn());
    EXPECT_EQ(keyring.prompts(), 1);
    if (GetParam().prompt == Prompt::neverCompletes)
        EXPECT_GE(ticksWhilePrompted, 3) << "the engine's thread stood still while the keyring asked";
    const std::vector<LoggedRequest> syncs = f.requests(apiPath("sync"));
    ASSERT_FALSE(syncs.empty());
    const QString token = syncs.front().bearer;
    ASSERT_FALSE(token.isEmpty());
    first.lock();

    // The next start unlocks with the sealed token, without the keyring; locked again, its log-out
    // still ends the session on the server.
    VaultClient::Configuration configuration(f.storage, f.biometrics, QStringLiteral("Test device"),
                                             DeviceType::macos, f.session, f.serverURL());
    configuration.tokens = tokens;
    VaultClient restarted(std::move(configuration));
    ASSERT_EQ(restarted.state(), VaultClient::State::locked);
    await(restarted.unlock(f.password));
    EXPECT_EQ(restarted.state(), VaultClient::State::unlocked);
    EXPECT_FALSE(restarted.needsSignIn());
    restarted.lock();
    f.server.clearRequestLog();
    await(restarted.logout());
    std::vector<LoggedRequest> logouts = f.requests(apiPath("auth/logout"));
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(logouts[0].bearer, token);

    // The first engine, locked since its sign-up, sends the same token from its unlock screen.
    f.server.clearRequestLog();
    await(first.logout());
    logouts = f.requests(apiPath("auth/logout"));
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(logouts[0].bearer, token);
    EXPECT_EQ(first.state(), VaultClient::State::loggedOut);
}

INSTANTIATE_TEST_SUITE_P(Prompts, KeyringPromptTest,
                         ::testing::Values(Case{"NobodyAnswers", Prompt::neverCompletes},
                                           Case{"Dismissed", Prompt::dismissed}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
