// The two sides of a lock file, for the tests of how its holder is told, in processes that may run as
// a user without privileges. "hold PATH" makes itself not dumpable, as the program does, takes the
// lock at PATH with QLockFile, says "held" on one line and keeps the lock until its input ends.
// "judge PATH" says "live" when the lock at PATH names a live program of its user, else "not live".
#include "App/desktop/LockFileHolder.h"

#include <QCoreApplication>
#include <QLockFile>

#include <cstdio>
#include <cstring>

#include <sys/prctl.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "hold") == 0) {
        prctl(PR_SET_DUMPABLE, 0);
        QLockFile lock(path);
        if (!lock.tryLock(0))
            return 1;
        std::puts("held");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    if (std::strcmp(argv[1], "judge") == 0) {
        using namespace quiventra;
        std::puts(LockFileHolder::namesLiveProgramOfThisUser(LockFileHolder::read(path)) ? "live"
                                                                                         : "not live");
        return 0;
    }
    return 2;
}
