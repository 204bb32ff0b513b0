// The main() of the quit test: the program itself when started as the test's child, else a home of
// the test's own for the programs it starts (they inherit its XDG folders) and GoogleTest.
#include "ProgramProcess.h"
#include "QuitChild.h"

#include <cstring>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], quiventra::test::QuitChild::flag) == 0)
        return quiventra::test::QuitChild::run(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const QTemporaryDir home;
    quiventra::test::useProgramHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return quiventra::test::runInApplication(argc, argv);
}
