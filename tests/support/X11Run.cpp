// Runs a test program on a private X server of its own: starts Xvfb, runs the command with the xcb
// platform on that display, and gives back the command's exit status. For app tests whose windows
// must be the real ones, with keys coming through the window system.
#include "tests/support/Xvfb.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: x11_run COMMAND [ARGUMENTS...]\n", stderr);
        return 2;
    }
    quiventra::test::Xvfb server;
    if (!server.start("1440x900x24")) {
        std::fputs("Xvfb did not start\n", stderr);
        return 1;
    }
    const pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", server.display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("WAYLAND_DISPLAY");
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return 1;
    server.stop();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
