// The focus ring in the settings window: whole around the tabs' buttons that fill their rows, with
// renders of each ring under <build>/gallery/.
#include "tests/design/RingCheck.h"
#include "tests/screens/settings/SettingsWindowFixture.h"

#include "App/design/VexoTheme.h"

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
};

TEST_F(SettingsRing, TheRingOfAButtonThatFillsItsRowIsWhole) {
    open(MacSettingsTab::general);
    expectWholeRing(named<GlassButton>(*window, "server.logout"),
                    "focus-ring-settings-logout-to-change-server");
    open(MacSettingsTab::account);
    expectWholeRing(named<GlassButton>(*window, "settings.logout"), "focus-ring-settings-logout");
}

} // namespace
} // namespace quiventra::test
