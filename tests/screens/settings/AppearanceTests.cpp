/*
 * Drives the appearance tab of the settings window through its swatches, hex field and buttons,
 * then checks what the tab shows against what the shared theme holds. Each test starts with no
 * trim stored and finds the controls by object name. Choices reach the theme through a swatch,
 * through Apply or through Return in the field, and come back as the selected swatch, the pill
 * text and the stored "accentTrim" value. The theme is shared by the whole process, so the trim is
 * cleared both before and after each test.
 */
#include "tests/screens/settings/SettingsWindowFixture.h"

#include "App/design/Glass.h"
#include "App/design/GlassSymbolLabel.h"
#include "App/design/VexoTheme.h"
#include "App/screens/settings/AppearanceSettingsSection.h"
#include "App/screens/settings/TrimPreviewDot.h"
#include "App/screens/settings/TrimPreviewPill.h"
#include "App/screens/settings/TrimSwatch.h"

namespace quiventra::test {
namespace {

class Appearance : public SettingsWindowTest {
protected:
    QWidget* tab = nullptr;

    void SetUp() override {
        SettingsWindowTest::SetUp();
        // Cleared before the tab opens, so that it first appears with Mono selected whatever an
        // earlier run stored.
        VexoTheme::shared().setTrim(std::nullopt);
        tab = open(MacSettingsTab::appearance);
    }

    void TearDown() override {
        SettingsWindowTest::TearDown();
        VexoTheme::shared().setTrim(std::nullopt);
    }

    // The names of the selected swatches.
    QStringList selected() const {
        QStringList names;
        for (TrimSwatch* swatch : tab->findChildren<TrimSwatch*>())
            if (swatch->isSelected())
                names << swatch->objectName();
        return names;
    }
    // A missing key reads as an empty string here, so a test that needs to know the key is gone
    // asks contains() instead.
    QString stored() const { return VexoTheme::shared().defaults().value("accentTrim").toString(); }
    GlassField* field() const { return named<GlassField>(*tab, "appearance.customHex"); }
    QString pill() const { return named<TrimPreviewPill>(*tab, "appearance.preview")->text(); }
    // Gives an empty string when the label is not found, so an empty result means that no hint is
    // on view.
    QString hint() const {
        auto* error = named<GlassSymbolLabel>(*tab, "appearance.customError");
        return error ? error->text() : QString();
    }
    // Reopens the tab, as when the user comes back to it.
    void reappear() {
        // Leaving for another tab first makes the second call a real return. The tab pointer is
        // not renewed, so the same widget must survive the switch.
        open(MacSettingsTab::general);
        open(MacSettingsTab::appearance);
    }
};

TEST_F(Appearance, OffersMonoAndTheSixPresetsWithMonoChosenAtFirst) {
    QStringList names, spoken;
    for (TrimSwatch* swatch : tab->findChildren<TrimSwatch*>()) {
        names << swatch->objectName();
        spoken << swatch->accessibleName();
    }
    EXPECT_EQ(names, QStringList({"appearance.trim.mono", "appearance.trim.lime", "appearance.trim.blue",
                                  "appearance.trim.violet", "appearance.trim.teal", "appearance.trim.orange",
                                  "appearance.trim.rose"}));
    // Only the start of the order matters here: index 0 is Mono and index 2 is Blue in the list
    // above.
    EXPECT_EQ(spoken.first(), "Mono, no trim colour");
    EXPECT_EQ(spoken[2], "Blue trim colour");
    EXPECT_EQ(selected(), QStringList({"appearance.trim.mono"}));
    EXPECT_EQ(pill(), "Mono");
    EXPECT_FALSE(named(*tab, "appearance.reset")->isEnabled());
    EXPECT_TRUE(field()->text().isEmpty());
}

TEST_F(Appearance, ChoosingAPresetRecoloursAndStoresItAndResetForgetsIt) {
    // Five digits are refused, which leaves text and a hint behind for the preset click below to
    // clear.
    type(field(), "12345");
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_FALSE(hint().isEmpty());

    named<TrimSwatch>(*tab, "appearance.trim.blue")->click();
    EXPECT_EQ(selected(), QStringList({"appearance.trim.blue"}));
    EXPECT_EQ(pill(), "Trim #2563eb");
    EXPECT_EQ(stored(), "#2563eb");
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(hint().isEmpty());
    EXPECT_EQ(Glass::current(GlassToken::accent), QColor("#2563eb"));

    named<GlassButton>(*tab, "appearance.reset")->click();
    EXPECT_EQ(selected(), QStringList({"appearance.trim.mono"}));
    EXPECT_FALSE(VexoTheme::shared().defaults().contains("accentTrim"));
    EXPECT_FALSE(named(*tab, "appearance.reset")->isEnabled());
}

TEST_F(Appearance, ACustomColourIsParsedPreviewedAndNormalised) {
    TrimPreviewDot* dot = tab->findChild<TrimPreviewDot*>();
    ASSERT_TRUE(dot);
    // Five hex digits in upper case, with leading spaces and no #. The "5 " added below completes
    // them, and the result must equal #a3e635.
    type(field(), "  A3E63");
    EXPECT_FALSE(dot->color()); // the chip fill until the text parses
    QTest::keyClicks(field(), "5 ");
    EXPECT_EQ(dot->color(), TrimColor::fromHex(QStringLiteral("#a3e635")));
    EXPECT_EQ(selected(), QStringList({"appearance.trim.mono"})); // nothing applied yet

    named<GlassButton>(*tab, "appearance.applyCustom")->click();
    // The typed colour equals the lime preset, so applying it selects that swatch rather than
    // counting as custom.
    EXPECT_EQ(selected(), QStringList({"appearance.trim.lime"}));
    EXPECT_EQ(field()->text(), "#a3e635");
    EXPECT_EQ(stored(), "#a3e635");
    reappear();
    EXPECT_TRUE(field()->text().isEmpty()); // a preset shows as its swatch only

    type(field(), "#123abc");
    QTest::keyClick(field(), Qt::Key_Return);
    // No preset has this colour, so no swatch is selected, not even Mono, and the field keeps the
    // text after reopening.
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(pill(), "Trim #123abc");
    reappear();
    EXPECT_EQ(field()->text(), "#123abc");
}

TEST_F(Appearance, TextThatIsNoColourShowsTheHintAndChangesNothing) {
    // Stores a known colour, #0d9488, so that a refused text which still changed the trim would be
    // noticed.
    named<TrimSwatch>(*tab, "appearance.trim.teal")->click();
    const QString expectedHint = "Use # and six letters or numbers, like #2563eb.";
    // One digit too few, one too many, and the right length with a letter outside a to f.
    for (const char* typed : {"12345", "1234567", "#12345g"}) {
        SCOPED_TRACE(typed);
        type(field(), typed);
        named<GlassButton>(*tab, "appearance.applyCustom")->click();
        EXPECT_EQ(hint(), expectedHint);
        EXPECT_EQ(field()->text(), typed);
        EXPECT_EQ(stored(), "#0d9488");
    }

    // Only spaces: Apply is off, yet Return still checks and says why.
    type(field(), "   ");
    EXPECT_FALSE(named(*tab, "appearance.applyCustom")->isEnabled());
    // Choosing a preset clears the hint left by the loop, so the hint checked at the end can only
    // come from Return. It empties the field too, hence the second typing.
    named<TrimSwatch>(*tab, "appearance.trim.teal")->click();
    ASSERT_TRUE(hint().isEmpty());
    type(field(), "   ");
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(hint(), expectedHint);
}

TEST_F(Appearance, Renders) {
    // Puts a chosen preset and a refused text into one picture.
    named<TrimSwatch>(*tab, "appearance.trim.violet")->click();
    type(field(), "12345");
    QTest::keyClick(field(), Qt::Key_Return);
    shoot(*window, "appearance");
}

} // namespace
} // namespace quiventra::test
