#include "tests/program/X11Stack.h"

#include <xcb/xcb.h>

#include <cstdlib>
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
    if (xcb_connection_has_error(m_connection))
        throw std::runtime_error("cannot reach the X server " + display);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    const char name[] = "_NET_WM_PID";
    const auto atom = reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr));
    m_pidAtom = atom ? atom->atom : XCB_ATOM_NONE;
}

X11Stack::~X11Stack() {
    xcb_disconnect(m_connection);
}

qint64 X11Stack::pidOf(quint32 window) const {
    const auto property = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!property || xcb_get_property_value_length(property.get()) != 4)
        return -1;
    return *static_cast<const quint32*>(xcb_get_property_value(property.get()));
}

int X11Stack::topOf(qint64 pid) const {
    const auto tree =
        reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    int top = -1;
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes = reply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && pidOf(children[i]) == pid)
            top = i;
    }
    return top;
}

bool X11Stack::focusIsWith(qint64 pid) const {
    const auto focus =
        reply(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return focus && pidOf(focus->focus) == pid;
}

} // namespace quiventra::test
