// The main() of the main-road test: its own X server (a private Xvfb, the xcb platform, so the
// windows, focus, shortcuts and the clipboard are the real ones), and a home of its own for the
// program's settings, cache and runtime files, before one QApplication and GoogleTest start.
#include "ProgramProcess.h"
#include "tests/support/Xvfb.h"

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    const QTemporaryDir home;
    quiventra::test::useProgramHome(home);
    quiventra::test::Xvfb server;
    if (!server.start("1440x900x24")) {
        std::fputs("Xvfb did not start\n", stderr);
        return 1;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(server.display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    const int result = quiventra::test::runInApplication(argc, argv);
    server.stop();
    return result;
}
