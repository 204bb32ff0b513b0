#pragma once

#include <QtGlobal>

#include <string>

struct xcb_connection_t;

namespace quiventra::test {

// The top-level windows of an X server as another client sees them: which process shows a window,
// how high in the stacking order and whether it has the focus (a server without a window manager,
// where programs stack and focus their windows themselves). Processes are told by _NET_WM_PID.
class X11Stack {
public:
    explicit X11Stack(const std::string& display);
    ~X11Stack();
    X11Stack(const X11Stack&) = delete;
    X11Stack& operator=(const X11Stack&) = delete;

    // The stacking position (0 the bottom) of the process's highest viewable top-level window; -1
    // when it shows none.
    int topOf(qint64 pid) const;
    // Whether the window with the input focus is one of the process's.
    bool focusIsWith(qint64 pid) const;

private:
    qint64 pidOf(quint32 window) const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_pidAtom = 0;
};

} // namespace quiventra::test
