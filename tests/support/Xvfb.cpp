/*
 * Runs Xvfb as a child process and learns its display number through a pipe. start() forks and
 * then blocks until the number arrives or the child gives up; stop() ends the child and reaps it.
 * A positive m_pid marks a child still to be reaped, so a repeated stop(), such as the
 * destructor's, does nothing.
 */
#include "tests/support/Xvfb.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quiventra::test {

bool Xvfb::start(const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent held this end open, a child that died would never show up as end of file.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return false;
    }
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    // Reads up to the newline: "99\n" gives ":99". A failed exec closes the pipe, and 20 seconds
    // without a byte end the wait; with no digit read, start() returns false.
    while (poll(&wait, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    m_display = number.empty() ? std::string() : ":" + number;
    return !m_display.empty();
}

void Xvfb::stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

} // namespace quiventra::test
