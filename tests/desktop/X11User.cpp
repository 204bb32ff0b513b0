/*
 * Plays the user and the window manager on an X server over an XCB connection of its own. The
 * public actions queue requests, some through XTEST, and end in sync(), so the server has handled
 * them when the call returns, though the program that owns the window may not have reacted yet.
 * Only the destructor checks for a missing connection, so ask connected() first.
 */
#include "tests/desktop/X11User.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace quiventra::test {

X11User::X11User() {
    int screen = 0;
    // xcb_connect returns an object even on failure, and that too must go through xcb_disconnect.
    // A null m_connection then marks the failure.
    m_connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // With $DISPLAY at :0.1, screen is 1 and one step leads to the second screen's root.
    for (int index = 0; index < screen; ++index)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
}

X11User::~X11User() {
    if (m_connection)
        xcb_disconnect(m_connection);
}

// The server answers one client's requests in order, so the reply to this small query proves that
// the earlier ones were handled.
void X11User::sync() const {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void X11User::focus(quint32 window) const {
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

quint32 X11User::focused() const {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    const quint32 window = reply ? reply->focus : 0;
    std::free(reply);
    return window;
}

// The table has perKey symbols for each keycode from first on: with first 8 and perKey 7, index
// 210 is key 30, keycode 38. The column is dropped, so a shifted symbol needs Shift in the
// caller's list. 0 means no key has the symbol.
quint8 X11User::keycodeOf(quint32 keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const quint8 first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr);
    quint8 found = 0;
    if (mapping) {
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        const int perKey = mapping->keysyms_per_keycode;
        for (int key = 0; key < count && !found; ++key)
            for (int column = 0; column < perKey && !found; ++column)
                if (symbols[key * perKey + column] == keysym)
                    found = quint8(first + key);
        std::free(mapping);
    }
    return found;
}

void X11User::fake(quint8 type, quint8 detail, QPoint at) const {
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_root, qint16(at.x()), qint16(at.y()),
                        0);
}

void X11User::press(std::initializer_list<quint32> keysyms) const {
    std::vector<quint8> keys;
    for (const quint32 keysym : keysyms)
        keys.push_back(keycodeOf(keysym));
    for (const quint8 key : keys)
        fake(XCB_KEY_PRESS, key);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        fake(XCB_KEY_RELEASE, *key);
    sync();
}

void X11User::moveTo(QPoint global) const {
    fake(XCB_MOTION_NOTIFY, 0, global);
    sync();
}

void X11User::click(QPoint global) const {
    fake(XCB_MOTION_NOTIFY, 0, global);
    // Button events land where the pointer is, so the motion has to go first.
    fake(XCB_BUTTON_PRESS, XCB_BUTTON_INDEX_1);
    fake(XCB_BUTTON_RELEASE, XCB_BUTTON_INDEX_1);
    sync();
}

quint32 X11User::atom(const char* name) const {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name), nullptr);
    const quint32 found = reply ? reply->atom : 0;
    std::free(reply);
    return found;
}

// With an empty event mask the event goes to the client that created the window; whether and when
// it closes is up to that client.
void X11User::askToClose(quint32 window) const {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    sync();
}

} // namespace quiventra::test
