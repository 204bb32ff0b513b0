// The main() of every test program of the kit: GoogleTest, and before the process ends, the end of
// every task the tests left on the thread pool (the application object the tests make on first use
// is never destroyed, so nothing else would wait for them).
#include "QuiventraKit/engine/BackgroundWorkScope.h"
#include "tests/support/AllTests.h"

int main(int argc, char** argv) {
    const quiventra::BackgroundWorkScope backgroundWork;
    ::testing::InitGoogleTest(&argc, argv);
    return quiventra::test::runAllTests();
}
