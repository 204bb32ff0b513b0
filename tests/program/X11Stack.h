#pragma once

#include <QtGlobal>

#include <string>
#include <utility>
#include <vector>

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
    // That window itself; 0 when it shows none.
    quint32 topWindowOf(qint64 pid) const;
    // Whether the window with the input focus is one of the process's.
    bool focusIsWith(qint64 pid) const;
    // Asks each viewable top-level window of the process to close, as a window manager's close
    // button does (WM_DELETE_WINDOW).
    void closeWindowsOf(qint64 pid) const;

private:
    qint64 pidOf(quint32 window) const;
    quint32 atom(const char* name) const;
    // The process's viewable top-level windows, lowest first, each with its stacking position.
    std::vector<std::pair<int, quint32>> windowsOf(qint64 pid) const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_pidAtom = 0;
    quint32 m_protocolsAtom = 0;
    quint32 m_deleteWindowAtom = 0;
};

} // namespace quiventra::test
