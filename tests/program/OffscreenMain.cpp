// The main() of the lock-memory test: a home of its own for the program and the offscreen
// platform (the scan reads this process's memory, so everything the program shows is painted
// here, in memory), before one QApplication and GoogleTest start.
#include "ProgramProcess.h"

int main(int argc, char** argv) {
    return quiventra::test::runOffscreenTests(argc, argv);
}
