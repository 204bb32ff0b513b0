#include "tests/devserver/ServerClient.h"

#include <gtest/gtest.h>

#include <set>

using namespace quiventra::test;
using nlohmann::json;

namespace {

std::string code(const JsonReply& reply) {
    return reply.body["error"].value("code", "");
}

// A code of another 30-second step than now and its neighbours.
std::string staleCode(const std::string& secret) {
    return totpCode(secret, unixNow() - 300);
}

} // namespace

TEST(DevServerTwoFactor, EnableSignInWithCodesAndRecoveryCodesThenDisable) {
    DevServerProcess server;
    ServerClient api(server);
    const std::string email = "tf@example.org";
    const std::string key = ServerClient::authKey('t');
    const std::string token = api.signUp(email, key);

    const auto setup = api.call("POST", "/api/v1/accounts/2fa/setup", nullptr, token);
    ASSERT_EQ(setup.status, 200);
    const std::string secret = setup.body["secret"];
    EXPECT_NE(setup.body["otpauthUri"].get<std::string>().find("secret=" + secret), std::string::npos);

    auto enable = [&](const std::string& value, const std::string& authKey) {
        return api.call("POST", "/api/v1/accounts/2fa/enable", {{"code", value}, {"authKey", authKey}},
                        token);
    };
    const auto wrongKey = enable(totpCode(secret, unixNow()), ServerClient::authKey('x'));
    EXPECT_EQ(wrongKey.status, 403);
    EXPECT_EQ(code(wrongKey), "invalid_password");
    const auto wrongCode = enable(staleCode(secret), key);
    EXPECT_EQ(wrongCode.status, 400);
    EXPECT_EQ(code(wrongCode), "invalid_two_factor");
    // One step of drift is accepted.
    const auto enabled = enable(totpCode(secret, unixNow() - 30), key);
    ASSERT_EQ(enabled.status, 200) << enabled.body;
    const auto recovery = enabled.body["recoveryCodes"].get<std::vector<std::string>>();
    EXPECT_EQ(recovery.size(), 8u);
    EXPECT_EQ(std::set<std::string>(recovery.begin(), recovery.end()).size(), 8u);
    EXPECT_EQ(api.call("GET", "/api/v1/accounts/me", nullptr, token).body["account"]["twoFactorEnabled"],
              true);

    const auto missing = api.login(email, key);
    EXPECT_EQ(missing.status, 401);
    EXPECT_EQ(code(missing), "two_factor_required");
    const auto bad = api.login(email, key, {{"totpCode", staleCode(secret)}});
    EXPECT_EQ(bad.status, 401);
    EXPECT_EQ(code(bad), "invalid_two_factor");
    const auto withTotp = api.login(email, key, {{"totpCode", totpCode(secret, unixNow())}});
    ASSERT_EQ(withTotp.status, 200);
    EXPECT_EQ(withTotp.body["recoveryCodesRemaining"], 8);
    // A wrong authentication key stays "unauthorized" whatever the code.
    EXPECT_EQ(code(api.login(email, ServerClient::authKey('x'), {{"totpCode", recovery[0]}})),
              "unauthorized");

    // A recovery code works once, in any letter case and without its hyphen.
    std::string typed = recovery[0];
    typed.erase(typed.find('-'), 1);
    for (auto& c : typed)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto recovered = api.login(email, key, {{"totpCode", typed}});
    ASSERT_EQ(recovered.status, 200) << recovered.body;
    EXPECT_EQ(recovered.body["recoveryCodesRemaining"], 7);
    EXPECT_EQ(code(api.login(email, key, {{"totpCode", recovery[0]}})), "invalid_two_factor");

    // Disabling needs the key and a current code (or a recovery code).
    auto disable = [&](const std::string& value) {
        return api.call("POST", "/api/v1/accounts/2fa/disable", {{"authKey", key}, {"code", value}}, token);
    };
    EXPECT_EQ(code(disable(staleCode(secret))), "invalid_two_factor");
    ASSERT_EQ(disable(recovery[1]).status, 200);
    EXPECT_EQ(api.login(email, key).status, 200);
    EXPECT_EQ(code(disable(recovery[2])), "two_factor_disabled");
}
