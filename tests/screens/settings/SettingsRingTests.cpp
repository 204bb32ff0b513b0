// The focus ring in the settings window: whole around the tabs' buttons that fill their rows, and
// never shown after a click, not even where the click hides or disables the focused button and the
// focus moves on; with renders of each ring under <build>/gallery/.
#include "tests/design/RingCheck.h"
#include "tests/screens/settings/SettingsWindowFixture.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/VexoTheme.h"
#include "App/screens/settings/TrimSwatch.h"
#include "App/screens/settings/TwoFactorModel.h"
#include "App/screens/settings/TwoFactorView.h"

#include <QApplication>

#include <algorithm>

namespace quiventra::test {
namespace {

class SettingsRing : public SettingsWindowTest {
protected:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        VexoTheme::shared().setTrim(std::nullopt);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        unlockApp();
    }

    void TearDown() override {
        SettingsWindowTest::TearDown();
        VexoTheme::shared().setTrim(std::nullopt);
    }

    int ringsShown() const {
        const QList<GlassFocusRing*> rings = window->findChildren<GlassFocusRing*>();
        return int(std::count_if(rings.begin(), rings.end(),
                                 [](GlassFocusRing* ring) { return ring->isVisible(); }));
    }

    // Clicks the button as a user does and checks that no ring shows once what it started ended,
    // though the focus moved on from it.
    void clickShowsNoRing(GlassButton* button, const std::function<bool()>& done) {
        ASSERT_TRUE(button && button->isEnabled());
        SCOPED_TRACE(button->objectName().toStdString());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_TRUE(eventually(done));
        QWidget* const focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && focus != button);
        EXPECT_EQ(ringsShown(), 0) << "the focus is on " << (focus ? focus->objectName().toStdString() : "");
    }
};

TEST_F(SettingsRing, TheRingOfAButtonThatFillsItsRowIsWhole) {
    open(MacSettingsTab::general);
    expectWholeRing(named<GlassButton>(*window, "server.logout"),
                    "focus-ring-settings-logout-to-change-server");
    open(MacSettingsTab::account);
    expectWholeRing(named<GlassButton>(*window, "settings.logout"), "focus-ring-settings-logout");
}

// The focus rings a swatch whole, its name too, which the selection's ring round the disc does not.
TEST_F(SettingsRing, AFocusedSwatchIsRingedWholeUnlikeASelectedOne) {
    open(MacSettingsTab::appearance);
    auto* mono = named<TrimSwatch>(*window, "appearance.trim.mono");
    auto* blue = named<TrimSwatch>(*window, "appearance.trim.blue");
    ASSERT_TRUE(mono->isChecked() && !blue->isChecked());
    expectWholeRing(blue, "focus-ring-trim-swatch");

    const QImage picture = Gallery::render(*window, ColorScheme::dark);
    const auto whereTheSelectionRingPasses = [&](TrimSwatch* swatch) {
        const QPointF inSwatch((swatch->width() - TrimSwatch::box) / 2 + TrimSwatch::ringWidth / 2,
                               TrimSwatch::box / 2);
        return pixelAt(picture, QPointF(swatch->mapTo(window.get(), QPoint())) + inSwatch);
    };
    const ScopedAppearance dark(ColorScheme::dark);
    EXPECT_TRUE(colorsNear(whereTheSelectionRingPasses(mono), Glass::current(GlassToken::t1), 8));
    EXPECT_FALSE(colorsNear(whereTheSelectionRingPasses(blue), Glass::current(GlassToken::t1), 32));
}

// Each of these buttons is disabled by its own click, which hands the focus on with the reason Tab
// gives.
TEST_F(SettingsRing, AClickShowsNoRingWhereverTheFocusGoesAfterIt) {
    open(MacSettingsTab::appearance);
    named<TrimSwatch>(*window, "appearance.trim.blue")->click();
    auto* reset = named<GlassButton>(*window, "appearance.reset");
    clickShowsNoRing(reset, [&] { return !reset->isEnabled(); });

    open(MacSettingsTab::security);
    auto* pane = window->findChild<TwoFactorView*>();
    ASSERT_TRUE(pane);
    const auto idle = [pane] {
        return !pane->model().busy();
    };
    clickShowsNoRing(named<GlassButton>(*pane, "twofactor.begin"), idle);
    ASSERT_EQ(pane->model().screen(), TwoFactorModel::Screen::setup);

    type(named<GlassField>(*pane, "twofactor.code"), "123456");
    type(named<GlassField>(*pane, "twofactor.password"), keys.password);
    clickShowsNoRing(named<GlassButton>(*pane, "twofactor.enable"), idle);
}

} // namespace
} // namespace quiventra::test
