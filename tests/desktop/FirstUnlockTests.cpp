// The first unlock of a start on a real X server without a window manager: the program's window as
// it shows itself (the test activates nothing), the password typed and Ctrl+R pressed through the
// server (XTEST), where the server sends keys with no window focused: to the window under the
// pointer. Run by the x11 entry of this program; skipped on other platforms.
#include "DesktopFixture.h"
#include "tests/desktop/X11User.h"

#include <QApplication>
#include <QLineEdit>

using namespace quiventra;
using namespace quiventra::test;

namespace {

constexpr quint32 controlKey = 0xffe3, rKey = 0x0072, returnKey = 0xff0d;

class FirstUnlock : public ProgramScreensTest {
protected:
    std::unique_ptr<X11User> user;

    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        defaults.setValue("biometricOfferDeclined", true); // its alert would take the keys
        ProgramTest::SetUp();
        user = std::make_unique<X11User>();
        ASSERT_TRUE(user->connected());
    }
};

} // namespace

TEST_F(FirstUnlock, CtrlRSyncsRightAfterTheFirstUnlock) {
    startProgram();
    MainWindow& main = this->main();
    ASSERT_TRUE(eventually([&] {
        auto* password = main.findChild<QLineEdit*>("unlock.password");
        return password && main.focusWidget() == password;
    }));
    user->moveTo(main.mapToGlobal(main.rect().center()));
    for (const QChar letter : keys.password)
        user->press({letter.unicode()});
    user->press({returnKey});
    ASSERT_TRUE(eventually([&] { return vault().state() == VaultClient::State::unlocked; }));
    ASSERT_TRUE(eventually([&] { return !vault().isSyncing(); }));
    // The keys reached the window; its shortcuts take them only while it is the active one.
    EXPECT_TRUE(eventually([&] { return QApplication::activeWindow() == &main; }));

    const int before = syncRequests();
    user->press({controlKey, rKey});
    EXPECT_TRUE(eventually([&] { return syncRequests() > before; }));
}
