/*
 * Checks the rules behind the settings screens as plain values, with no window shown. The version
 * text, the account summary and the biometric row are tested by calling static functions with
 * fixed input and comparing what they return. The trim rules need state, so their fixture joins a
 * model to a theme that keeps its trim in a temporary settings file. A change made through the
 * model or directly on the theme can then be checked in the other and in the stored key.
 */
#include "App/design/VexoTheme.h"
#include "App/screens/settings/AboutSection.h"
#include "App/screens/settings/AccountSummary.h"
#include "App/screens/settings/AppearanceSettingsModel.h"
#include "App/screens/settings/BiometricUnlockRow.h"
#include "QuiventraKit/security/InfoDictionary.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace quiventra::test {
namespace {

// The two keys fall back separately, to 1.0 and to 1. A value counts only when it is text: the
// number 2.3 and the list holding "45" are passed over, although QVariant could turn both into a
// string, so the last case gives "1.0 (1)".
TEST(AboutVersion, TakesTextValuesOfTheInformationDictionaryAndDefaultsTheRest) {
    struct Case {
        QVariantMap info;
        const char* version;
    } cases[] = {
        {{}, "1.0 (1)"},
        {{{"CFBundleShortVersionString", "2.3"}, {"CFBundleVersion", "45"}}, "2.3 (45)"},
        {{{"CFBundleShortVersionString", "2.3"}}, "2.3 (1)"},
        {{{"CFBundleShortVersionString", 2.3}, {"CFBundleVersion", QStringList{"45"}}}, "1.0 (1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AboutSection::version(InfoDictionary(c.info)), c.version) << c.version;
}

TEST(AccountSummaryRules, LastSyncedAndTheActionsFollowTheEngine) {
    // A fixed instant keeps the ages exact: 4 seconds reads "just now", 300 seconds must read as
    // something else.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    EXPECT_EQ(AccountSummary::lastSynced(true, now, now), std::nullopt);
    EXPECT_EQ(AccountSummary::lastSynced(false, std::nullopt, now), "Never");
    EXPECT_EQ(AccountSummary::lastSynced(false, now.addSecs(-4), now), "just now");
    EXPECT_NE(AccountSummary::lastSynced(false, now.addSecs(-300), now), "just now");

    using State = VaultClient::State;
    EXPECT_TRUE(AccountSummary::canSync(State::unlocked, false, false));
    EXPECT_FALSE(AccountSummary::canSync(State::unlocked, true, false));
    EXPECT_FALSE(AccountSummary::canSync(State::unlocked, false, true)); // the session ended
    EXPECT_FALSE(AccountSummary::canSync(State::locked, false, false));
    EXPECT_EQ(AccountSummary::actionsFooter(State::locked),
              "Unlock the vault to sync or delete the account.");
    EXPECT_EQ(AccountSummary::actionsFooter(State::unlocked), std::nullopt);
}

TEST(BiometricRow, EachAvailabilityHasItsRow) {
    using Kind = BiometricUnlockRow::Kind;
    EXPECT_EQ(BiometricUnlockRow::kindFor(BiometricAvailability::available(BiometricKind::faceID)),
              Kind::toggle);
    EXPECT_EQ(BiometricUnlockRow::kindFor(BiometricAvailability::notEnrolled(std::nullopt)), Kind::notSetUp);
    EXPECT_EQ(BiometricUnlockRow::kindFor(BiometricAvailability::unavailable()), Kind::notAvailable);
    const BiometricUnlockRow notAvailable = BiometricUnlockRow::of(Kind::notAvailable);
    EXPECT_EQ(notAvailable.label, "Biometric unlock");
    EXPECT_EQ(notAvailable.value, "Not available");
    EXPECT_EQ(BiometricUnlockRow::of(Kind::notSetUp).value, "Not set up");
    EXPECT_EQ(BiometricUnlockRow::of(Kind::toggle).systemImage, "touchid");
}

// The rules over a theme of their own, stored in a private file.
class AppearanceRules : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. The theme's file lies in the
    // directory and the model works on the theme, so moving one of them up would use something not
    // yet built.
    QTemporaryDir dir;
    VexoTheme theme{std::make_unique<QSettings>(dir.filePath("theme.conf"), QSettings::IniFormat)};
    AppearanceSettingsModel model{theme};

    // Gathers every swatch the model calls selected, so a test notices none or several as well as
    // a wrong one.
    QStringList selected() const {
        QStringList names;
        for (const AppearanceSettingsModel::Swatch& swatch : AppearanceSettingsModel::swatches())
            if (model.isSelected(swatch))
                names << swatch.name;
        return names;
    }
};

TEST_F(AppearanceRules, CustomTextIsEmptyForMonoAndPresetsOnly) {
    EXPECT_EQ(AppearanceSettingsModel::customText(std::nullopt), "");
    // This preset is recognised from capital letters, and the custom colour below gains the "#" it
    // was given without.
    EXPECT_EQ(AppearanceSettingsModel::customText(TrimColor::fromHex(QStringLiteral("#E11D48"))), "");
    EXPECT_EQ(AppearanceSettingsModel::customText(TrimColor::fromHex(QStringLiteral("123abc"))), "#123abc");
    EXPECT_EQ(AppearanceSettingsModel::previewText(std::nullopt), "Mono");
    EXPECT_EQ(AppearanceSettingsModel::previewText(TrimColor::fromHex(QStringLiteral("#2563eb"))),
              "Trim #2563eb");
}

TEST_F(AppearanceRules, ATrimChangedElsewhereIsFollowedAndACustomOneShowsWhenTheSectionReappears) {
    theme.setTrim(TrimColor::fromHex(QStringLiteral("#123abc")));
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_TRUE(model.canReset());
    // The theme already holds the new trim, but the hex field is read only after the section
    // appears again.
    model.appear();
    EXPECT_EQ(model.customHex(), "#123abc");
    EXPECT_EQ(theme.defaults().value("accentTrim").toString(), "#123abc");

    model.choose(std::nullopt);
    EXPECT_EQ(selected(), QStringList({"Mono"}));
    EXPECT_TRUE(model.customHex().isEmpty());
    // Mono is stored as the absence of the key, not as a value.
    EXPECT_FALSE(theme.defaults().contains("accentTrim"));
}

TEST_F(AppearanceRules, ApplyIsOfferedForTextBeyondSpacesAndTabs) {
    for (const auto& [text, offered] :
         {std::pair<const char*, bool>{"", false}, {" \t ", false}, {"\n", true}, {"#a", true}}) {
        // Only spaces and tabs count as nothing, so a lone line break is offered. The offer does
        // not judge the colour either: "#a" passes too.
        model.setCustomHex(QString::fromUtf8(text));
        EXPECT_EQ(model.canApply(), offered) << text;
    }
}

} // namespace
} // namespace quiventra::test
