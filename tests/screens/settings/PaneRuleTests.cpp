// The rules of the settings panes that need no server: device and agent row texts, the new master
// password's rules and the reminder of lost recovery codes.
#include "tests/appmodel/AppTestPrinters.h"

#include "App/design/Format.h"
#include "App/model/RecoveryCodesReminder.h"
#include "App/screens/settings/AgentRowText.h"
#include "App/screens/settings/ChangePasswordModel.h"
#include "App/screens/settings/DeviceRowText.h"
#include "QuiventraKit/model/Timestamp.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quiventra;

namespace {

// The fixed moment that expiry is judged against, so that results do not depend on the day the
// tests run.
const QDateTime now = *Timestamp::date("2025-05-01T10:00:00.000Z");

// Without arguments this is a read-only agent that never expires, was never used and is not
// revoked, so each test names only what it varies. Times stay strings, as some cases need values
// that do not parse.
AgentSummary agent(QString permission = "read", std::optional<QString> expiresAt = std::nullopt,
                   std::optional<QString> lastUsedAt = std::nullopt, bool revoked = false) {
    AgentSummary summary;
    summary.id = "a1";
    summary.name = "Helper";
    summary.permission = std::move(permission);
    summary.expiresAt = std::move(expiresAt);
    summary.lastUsedAt = std::move(lastUsedAt);
    summary.revoked = revoked;
    return summary;
}

} // namespace

// Matching is case-sensitive: "macos" is a Mac, while "MacOS" gets the generic symbol and its own
// text as the name. Only an empty type falls back to the word "Device".
TEST(DeviceRowTextTest, KnownTypesMatchExactlyAndEveryOtherIsAGenericDevice) {
    const struct {
        QString type, symbol, name;
    } cases[] = {
        {"ios", "iphone", "iPhone or iPad"},   {"macos", "laptopcomputer", "Mac"},
        {"web", "globe", "Web vault"},         {"extension", "puzzlepiece.extension", "Browser extension"},
        {"cli", "terminal", "Command line"},   {"MacOS", "desktopcomputer", "MacOS"},
        {"linux", "desktopcomputer", "linux"}, {"", "desktopcomputer", "Device"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceRowText::symbol(c.type), c.symbol) << c.type.toStdString();
        EXPECT_EQ(DeviceRowText::typeName(c.type), c.name) << c.type.toStdString();
    }
}

TEST(DeviceRowTextTest, NamesAndLastSeenLinesShowWhatTheServerSent) {
    Device device;
    device.type = "cli";
    // The fallback is for an empty name only; one made of spaces is shown as it is.
    EXPECT_EQ(DeviceRowText::name(device), "Unnamed device");
    device.name = "   ";
    EXPECT_EQ(DeviceRowText::name(device), "   "); // not trimmed
    // With no time set, the line still ends in "last seen " and its trailing space. A time that
    // does not parse is appended as sent, and one that does goes through Format::date.
    EXPECT_EQ(DeviceRowText::details(device), "Command line · last seen ");
    device.lastSeenAt = "yesterday-ish";
    EXPECT_EQ(DeviceRowText::details(device), "Command line · last seen yesterday-ish");
    device.lastSeenAt = "2025-03-05T14:07:00.000Z";
    EXPECT_EQ(DeviceRowText::details(device), "Command line · last seen " + Format::date(device.lastSeenAt));
}

TEST(AgentRowTextTest, PermissionsAreWordedOnlyForTheTwoKnownValues) {
    EXPECT_EQ(AgentRowText::permission("read"), "Can read");
    EXPECT_EQ(AgentRowText::permission("read_write"), "Can read and change");
    // A different case or an unknown value is shown raw instead of being mapped to the nearest
    // known wording, so a permission is never presented as something the server did not say.
    EXPECT_EQ(AgentRowText::permission("Read"), "Read");
    EXPECT_EQ(AgentRowText::permission("admin"), "admin");
    EXPECT_EQ(AgentRowText::access(agent(), {"My Vault", "A vault not on this device"}),
              "Can read · My Vault, A vault not on this device");
    // An empty vault list is spelled out, so the row does not end in a bare separator.
    EXPECT_EQ(AgentRowText::access(agent("read_write"), {}), "Can read and change · no vaults");
}

TEST(AgentRowTextTest, BadgesAndDetailsFollowRevocationAndExpiry) {
    using Badge = AgentRowText::Badge;
    // One day before and one day after the fixed moment, so neither is near the boundary, which
    // has its own case below.
    const QString past = "2025-04-30T10:00:00.000Z", future = "2025-05-02T10:00:00.000Z";

    EXPECT_EQ(AgentRowText::badge(agent(), now), std::nullopt);
    EXPECT_EQ(AgentRowText::details(agent(), now), "Never used · Never expires");

    // Expired at the very moment of drawing.
    EXPECT_EQ(AgentRowText::badge(agent("read", "2025-05-01T10:00:00.000Z"), now),
              (Badge{"Expired", GlassToken::warning}));
    // The last use is shown with Format::date and the expiry with Format::day. Expected texts are
    // built with the same functions, so this test pins the wording around them and not the date
    // format.
    EXPECT_EQ(AgentRowText::details(agent("read", past, "2025-04-01T08:00:00.000Z"), now),
              "Last used " + Format::date("2025-04-01T08:00:00.000Z") + " · Expired " + Format::day(past));
    EXPECT_EQ(AgentRowText::badge(agent("read", future), now), std::nullopt);
    EXPECT_EQ(AgentRowText::details(agent("read", future), now),
              "Never used · Expires " + Format::day(future));

    // Revoked wins over expired; an expiry that does not parse never expires and shows as sent.
    EXPECT_EQ(AgentRowText::badge(agent("read", past, std::nullopt, true), now),
              (Badge{"Revoked", GlassToken::dangerText}));
    EXPECT_EQ(AgentRowText::badge(agent("read", "soon"), now), std::nullopt);
    EXPECT_EQ(AgentRowText::details(agent("read", "soon"), now), "Never used · Expires soon");
}

TEST(AgentRowTextTest, AnUnnamedAgentIsCalledSoInItsRowAndItsQuestion) {
    AgentSummary unnamed = agent();
    EXPECT_EQ(AgentRowText::revokeTitle(unnamed), "Revoke \u201CHelper\u201D?");
    // Row and question must use the same fallback, or the question would show an empty pair of
    // quotation marks.
    unnamed.name.clear();
    EXPECT_EQ(AgentRowText::name(unnamed), "Unnamed agent");
    EXPECT_EQ(AgentRowText::revokeTitle(unnamed), "Revoke \u201CUnnamed agent\u201D?");
}

TEST(ChangePasswordRuleTest, LengthComesFirstThenTheMatchUnderCanonicalEquivalence) {
    // Both strings read the same, but the first has 9 UTF-16 units and the second 11, because each
    // accent is a separate code point there. A plain QString comparison would call them different,
    // so the rule has to compare them under canonical equivalence.
    const QString precomposed = QString::fromUtf8("caf\u00e9-ol\u00e9!"); // 9 characters
    const QString decomposed = QString::fromUtf8("cafe\u0301-ole\u0301!");
    // One visible emoji made of five code points, which is 8 UTF-16 units. Counting units would
    // accept a single one as a full password; seven of them, 56 units, must still be too short.
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // The second case breaks both rules and expects the length message, which fixes the order of
    // the checks. No value means the password may be submitted.
    const struct {
        const char* what;
        QString password, confirmation;
        std::optional<QString> problem;
    } cases[] = {
        {"seven characters", "1234567", "1234567", ChangePasswordModel::lengthMessage()},
        {"seven, whatever the confirmation", "1234567", "other", ChangePasswordModel::lengthMessage()},
        {"eight, another confirmation", "12345678", "12345679", ChangePasswordModel::mismatchMessage()},
        {"eight, matching", "12345678", "12345678", std::nullopt},
        {"composed differently", precomposed, decomposed, std::nullopt},
        {"eight emoji of several code points", family.repeated(8), family.repeated(8), std::nullopt},
        {"seven emoji", family.repeated(7), family.repeated(7), ChangePasswordModel::lengthMessage()},
    };
    // The table compares against these functions, so their wording is pinned here separately.
    EXPECT_EQ(ChangePasswordModel::lengthMessage(), "Use at least 8 characters.");
    EXPECT_EQ(ChangePasswordModel::mismatchMessage(), "The two new passwords do not match.");
    for (const auto& c : cases)
        EXPECT_EQ(ChangePasswordModel::problem(c.password, c.confirmation), c.problem) << c.what;
}

TEST(RecoveryCodesReminderTest, ItIsDueOnlyForTheAccountThatLostCodesUntilAcknowledged) {
    RecoveryCodesReminder reminder;
    // Counts the notifications, so that calls which change nothing can be told from those that do.
    QSignalSpy changes(&reminder, &RecoveryCodesReminder::dueChanged);
    EXPECT_FALSE(reminder.isDue(QString("ann")));

    reminder.remember("ann");
    EXPECT_TRUE(reminder.isDue(QString("ann")));
    EXPECT_FALSE(reminder.isDue(QString("bob")));
    // With no account signed in nothing is due, even while a reminder is held for ann.
    EXPECT_FALSE(reminder.isDue(std::nullopt));
    // Remembering the same account again changes nothing, so the count stays at 1.
    reminder.remember("ann");
    EXPECT_EQ(changes.size(), 1);

    reminder.acknowledge();
    EXPECT_FALSE(reminder.isDue(QString("ann")));
    // The first acknowledgement raises the count to 2; the second finds nothing due and must stay
    // silent.
    reminder.acknowledge();
    EXPECT_EQ(changes.size(), 2);
}
