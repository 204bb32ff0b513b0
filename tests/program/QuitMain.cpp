// The main() of the quit test: the program itself when started as the test's child, else the
// offscreen tests that start it.
#include "ProgramProcess.h"
#include "QuitChild.h"

#include <cstring>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], quiventra::test::QuitChild::flag) == 0)
        return quiventra::test::QuitChild::run(argc, argv);
    return quiventra::test::runOffscreenTests(argc, argv);
}
