#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>
#include <initializer_list>

struct xcb_connection_t;

namespace quiventra::test {

// What a user and a window manager do to the windows on an X server, as another client of it: give
// a window the input focus, press keys and click through the XTEST extension, so that the keys go
// where the server's focus is, and ask a window to close as a close button does.
class X11User {
public:
    // On the display the program shows on ($DISPLAY).
    X11User();
    ~X11User();
    X11User(const X11User&) = delete;
    X11User& operator=(const X11User&) = delete;

    bool connected() const { return m_connection != nullptr; }

    // Gives the window the focus at the server's present time, as a window manager does.
    void focus(quint32 window) const;
    // The window that has the input focus.
    quint32 focused() const;
    // Presses the keys of the key symbols in turn, then releases them the other way round (Control_L
    // and l is Ctrl+L).
    void press(std::initializer_list<quint32> keysyms) const;
    // Moves the pointer to the point of the screen, as a hand on the mouse does.
    void moveTo(QPoint global) const;
    // Clicks the left button at the point of the screen.
    void click(QPoint global) const;
    // Asks the window to close (WM_DELETE_WINDOW).
    void askToClose(quint32 window) const;

private:
    quint8 keycodeOf(quint32 keysym) const;
    void fake(quint8 type, quint8 detail, QPoint at = {}) const;
    quint32 atom(const char* name) const;
    // Waits until the server has done what was asked.
    void sync() const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
};

} // namespace quiventra::test
