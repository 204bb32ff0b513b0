// The main() of the test programs that see no kit (the server's): GoogleTest's, with the mark of a
// clean run that skipped tests.
#include "tests/support/AllTests.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return quiventra::test::runAllTests();
}
