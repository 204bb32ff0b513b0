/*
 * Asks an X server over its own xcb connection which windows a process shows and how they stack.
 * The constructor connects and interns the atoms the later calls use; windowsOf() walks the root's
 * children and keeps the viewable ones whose pid matches, and the top and close calls work on that
 * list. Each query waits for its reply, so an answer is the server's state at that moment, not a
 * cached one.
 */
#include "tests/program/X11Stack.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace quiventra::test {
namespace {

// Replies of xcb, freed with free().
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> Reply<T> reply(T* value) {
    return Reply<T>(value, &std::free);
}

} // namespace

X11Stack::X11Stack(const std::string& display) {
    int screenNumber = 0;
    m_connection = xcb_connect(display.c_str(), &screenNumber);
    // xcb_connect returns an object even on failure, so the error has to be asked for.
    if (xcb_connection_has_error(m_connection))
        throw std::runtime_error("cannot reach the X server " + display);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // A display such as ":5.1" names screen 1, so the iterator takes one step from screen 0.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_pidAtom = atom("_NET_WM_PID");
    m_protocolsAtom = atom("WM_PROTOCOLS");
    m_deleteWindowAtom = atom("WM_DELETE_WINDOW");
}

X11Stack::~X11Stack() {
    xcb_disconnect(m_connection);
}

quint32 X11Stack::atom(const char* name) const {
    const auto interned = reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr));
    return interned ? interned->atom : XCB_ATOM_NONE;
}

qint64 X11Stack::pidOf(quint32 window) const {
    const auto property = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    // A missing property, or one of another type, has no value here; a pid is a single 32-bit
    // value, 4 bytes.
    if (!property || xcb_get_property_value_length(property.get()) != 4)
        return -1;
    return *static_cast<const quint32*>(xcb_get_property_value(property.get()));
}

std::vector<std::pair<int, quint32>> X11Stack::windowsOf(qint64 pid) const {
    std::vector<std::pair<int, quint32>> windows;
    const auto tree =
        reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes = reply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        // The server lists children from the bottom up, so i is the stacking position. It counts
        // other processes' windows too, which makes the positions of two processes comparable.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && pidOf(children[i]) == pid)
            windows.emplace_back(i, children[i]);
    }
    return windows;
}

int X11Stack::topOf(qint64 pid) const {
    const auto windows = windowsOf(pid);
    return windows.empty() ? -1 : windows.back().first;
}

quint32 X11Stack::topWindowOf(qint64 pid) const {
    const auto windows = windowsOf(pid);
    return windows.empty() ? 0 : windows.back().second;
}

void X11Stack::closeWindowsOf(qint64 pid) const {
    for (const auto& [position, window] : windowsOf(pid)) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocolsAtom;
        message.data.data32[0] = m_deleteWindowAtom;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the event goes to the client that created the window.
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
    }
    // xcb only queues the events; without the flush they could stay unsent.
    xcb_flush(m_connection);
}

bool X11Stack::focusIsWith(qint64 pid) const {
    const auto focus =
        reply(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return focus && pidOf(focus->focus) == pid;
}

} // namespace quiventra::test
