#pragma once

#include <string>
#include <sys/types.h>

namespace quiventra::test {

// A private X server (Xvfb) on a display number it picks itself (-displayfd), stopped by its pid.
// It goes when the process that started it goes, even if that one dies before stopping it.
class Xvfb {
public:
    Xvfb() = default;
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // Starts a screen of the given size and depth ("1280x800x24"); false when no server came up.
    bool start(const std::string& screen = "640x480x24");
    void stop();

    // ":N" once started.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace quiventra::test
