/*
 * Starts the program; a status from claimDataFolder() ends it before the event loop.
 */
#include "App/desktop/ProgramStart.h"

int main(int argc, char** argv) {
    quiventra::ProgramStart start(argc, argv);
    if (const std::optional<int> status = start.claimDataFolder())
        return *status;
    start.makeProgram();
    return QApplication::exec();
}
