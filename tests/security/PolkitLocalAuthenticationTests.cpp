/*
 * Runs the polkit-backed authentication against a mock and checks when it reports itself
 * available, which error code each kind of answer becomes, and what it asks polkit for. Each test
 * hands the authentication a function that yields the bus connection, so the same class can meet
 * the mock, an empty bus or an address that leads nowhere. The mock records the checks it
 * receives, and its answers are changed between calls on one authentication object.
 */
#include "QuiventraKit/platform/PolkitLocalAuthentication.h"
#include "tests/support/PolkitMock.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

using namespace quiventra;
using quiventra::test::PolkitMock;

namespace {

const QString action = PolkitLocalAuthentication::unlockActionId;

// The error code of a check, or nothing when it passed.
std::optional<int> evaluate(const LocalAuthentication& authentication) {
    try {
        authentication.evaluatePolicy("Unlock your vault");
        return std::nullopt;
    } catch (const LocalAuthenticationError& e) {
        return e.code();
    }
}

// The mock's bus, counting how often it was asked for.
std::function<QDBusConnection()> busOf(const PolkitMock& polkit, int* connects = nullptr) {
    // The mock is held by reference and the counter by pointer, so both must outlive the
    // authentication; the tests declare them first, so they are destroyed last.
    return [&polkit, connects] {
        if (connects)
            ++*connects;
        return polkit.connection();
    };
}

TEST(PolkitLocalAuthenticationTest, AvailableOnlyWhenPolkitKnowsTheActionAndConnectsOnceOnFirstUse) {
    PolkitMock polkit;
    int connects = 0;
    PolkitLocalAuthentication authentication(busOf(polkit, &connects));
    EXPECT_EQ(connects, 0); // made at start, connected when first asked
    EXPECT_FALSE(authentication.canEvaluatePolicy().canEvaluate);
    EXPECT_EQ(connects, 1);

    polkit.setKnownActions({"org.example.other", action});
    const auto check = authentication.canEvaluatePolicy();
    EXPECT_TRUE(check.canEvaluate);
    EXPECT_EQ(check.biometryType, LocalAuthentication::BiometryType::touchID);
    // Knowing the action is not enough to pass: nothing has been allowed yet, so this is a refusal
    // and not biometryNotAvailable.
    EXPECT_EQ(evaluate(authentication), LocalAuthenticationError::authenticationFailed);
    EXPECT_EQ(connects, 1);
}

TEST(PolkitLocalAuthenticationTest, MapsAllowedRefusedAndDismissed) {
    PolkitMock polkit;
    PolkitLocalAuthentication authentication(busOf(polkit));
    EXPECT_EQ(evaluate(authentication), LocalAuthenticationError::authenticationFailed);
    polkit.setAllowed({action});
    EXPECT_EQ(evaluate(authentication), std::nullopt);
    polkit.setAllowed({"org.example.other"});
    EXPECT_EQ(evaluate(authentication), LocalAuthenticationError::authenticationFailed);
    polkit.dismissEveryCheck();
    EXPECT_EQ(evaluate(authentication), LocalAuthenticationError::userCancel);

    // Each check asks for our action, for our own bus name, allowing the user to answer.
    const auto checks = polkit.checks();
    // Four evaluations ran above; the lower bound keeps the loop from passing on an empty list.
    ASSERT_GE(checks.size(), 3);
    for (const auto& check : checks) {
        EXPECT_EQ(check.subjectKind, "system-bus-name");
        EXPECT_EQ(check.subjectName, polkit.connection().baseService());
        EXPECT_EQ(check.actionId, action);
        EXPECT_EQ(check.flags, 1u);
    }
}

TEST(PolkitLocalAuthenticationTest, NoPolkitIsUnavailable) {
    quiventra::test::ensureCoreApplication();
    quiventra::test::PrivateBus empty;
    const QString name = "no-polkit";
    {
        PolkitLocalAuthentication authentication(
            [&] { return QDBusConnection::connectToBus(empty.address(), name); });
        const auto check = authentication.canEvaluatePolicy();
        EXPECT_FALSE(check.canEvaluate);
        EXPECT_EQ(check.errorCode, LocalAuthenticationError::biometryNotAvailable);
        EXPECT_EQ(evaluate(authentication), LocalAuthenticationError::biometryNotAvailable);
    }
    // The inner scope ends the authentication before its connection is dropped, since Qt keeps a
    // connection registered under its name until then.
    QDBusConnection::disconnectFromBus(name);

    // No bus at all.
    PolkitLocalAuthentication unconnected(
        [] { return QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus"); });
    EXPECT_FALSE(unconnected.canEvaluatePolicy().canEvaluate);
    EXPECT_EQ(evaluate(unconnected), LocalAuthenticationError::biometryNotAvailable);
}

} // namespace
