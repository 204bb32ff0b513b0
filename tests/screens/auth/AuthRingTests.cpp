// The focus ring on the sign-in screen: whole around the mode control at the top of the form and the
// server row at its foot, closed and open, with renders of each ring under <build>/gallery/.
#include "tests/design/RingCheck.h"
#include "tests/screens/ScreenFixture.h"

#include "App/screens/auth/AuthView.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

class AuthRing : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        startSignedOut();
    }
};

TEST_F(AuthRing, TheRingsOfTheModeControlAndTheServerRowAreWhole) {
    show(new AuthView(*app));
    expectWholeRing(find("auth.mode"), "focus-ring-auth-mode");
    expectWholeRing(find("auth.serverToggle"), "focus-ring-auth-server");
    QTest::keyClick(find("auth.serverToggle"), Qt::Key_Space); // opens the server field below it
    ASSERT_TRUE(shown("auth.server"));
    expectWholeRing(find("auth.serverToggle"), "focus-ring-auth-server-open");
}

} // namespace
