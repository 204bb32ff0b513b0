/*
 * Tells whether a compositing manager serves the X screen that DISPLAY names, by asking the server
 * who owns that screen's _NET_WM_CM_S selection. Without an X11 connection, or when a request gets
 * no reply, the answer is no.
 */
#include "App/design/PlatformAppearance.h"

#include <QByteArray>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>

namespace quiventra {

bool x11CompositorPresent() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* connection = x11->connection();
    // The parser writes every part it is given a place for: each must be a real one.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // A null name stands for the DISPLAY variable: ":0.1" gives screen 1, so the selection asked
    // for is _NET_WM_CM_S1.
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 1 asks only for an atom that exists already: none means no one ever claimed this
    // selection.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner)
        return false;
    const bool present = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return present;
}

} // namespace quiventra
