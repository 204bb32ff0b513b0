// The main() of the lock-memory test: a home of its own for the program and the offscreen
// platform (the scan reads this process's memory, so everything the program shows is painted
// here, in memory), before one QApplication and GoogleTest start.
#include "ProgramProcess.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const QTemporaryDir home;
    quiventra::test::useProgramHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return quiventra::test::runInApplication(argc, argv);
}
