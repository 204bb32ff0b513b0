/*
 * Reads the program's raw X events before Qt does and handles those meant for a window that a
 * modal one blocks. Each event is matched to a widget through blockedWindow(), which relies on
 * sheetOver() to find what blocks it. Focus is passed to the sheet while Qt still sees the event;
 * a press that opens a menu and a close request are consumed. Menus and close requests are carried
 * out from the event loop, after the filter has returned.
 */
#include "App/desktop/BlockedWindowInput.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace quiventra {

namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The 0 has the server make the atom if it is missing, so none comes back only when the request
// itself fails.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
}

// The head of an X Input 2 device event as it arrives: where the server has that extension, Qt
// takes the pointer's buttons through it, and a press comes so rather than as a core event.
struct InputDeviceEvent {
    // This is laid over the raw bytes, so the order and sizes of the fields must stay as they are:
    // detail lies at byte 16 and event at byte 24, with no padding before them.
    uint8_t responseType, extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t eventType, device;
    uint32_t time, detail, root, event;
};
constexpr uint16_t inputButtonPress = 4;

// The program's window that the X window is, if a sheet blocks it.
QWidget* blockedWindow(xcb_window_t id) {
    // Finds only widgets of this process; any other X window gives null and its event is left
    // alone.
    QWidget* window = QWidget::find(static_cast<WId>(id));
    return window && window->isWindow() && BlockedWindowInput::sheetOver(window) ? window : nullptr;
}

// Opens the menu of the menu bar's title under the point of `window`, if there is one, from the
// event loop.
bool openMenuAt(QWidget& window, QPoint point) {
    auto* main = qobject_cast<QMainWindow*>(&window);
    QMenuBar* bar = main ? main->menuBar() : nullptr;
    if (!bar || !bar->isVisible())
        return false;
    const QPoint inBar = bar->mapFrom(&window, point);
    QPointer<QAction> title = bar->rect().contains(inBar) ? bar->actionAt(inBar) : nullptr;
    if (!title || !title->menu() || !title->isEnabled())
        return false;
    // The bar is the call's context, so the call is dropped if the bar is destroyed first; the
    // action is guarded by its own pointer.
    QMetaObject::invokeMethod(
        bar,
        [bar, title] {
            if (title)
                bar->setActiveAction(title);
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace

BlockedWindowInput::BlockedWindowInput(std::function<void(QWidget*)> closeRequested, QObject* parent)
    : QObject(parent), m_closeRequested(std::move(closeRequested)) {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    m_protocols = atom(connection, "WM_PROTOCOLS");
    m_deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    constexpr char input[] = "XInputExtension";
    if (xcb_query_extension_reply_t* extension = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof input - 1, input), nullptr)) {
        // The server assigns the opcode at run time. 0 stands for no extension and makes the
        // filter pass over generic events.
        m_input = extension->present ? extension->major_opcode : 0;
        std::free(extension);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedWindowInput::~BlockedWindowInput() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

QWidget* BlockedWindowInput::sheetOver(const QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window || !modal->isVisible())
        return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal)
        return modal;
    // Any window up the chain of parents counts as blocked. With a question over a sheet over the
    // main window, the walk goes from the question to the sheet to the main window, so the
    // question is the answer for both.
    for (const QWidget* below = modal->parentWidget(); below; below = below->parentWidget())
        if (below == window)
            return modal;
    return nullptr;
}

bool BlockedWindowInput::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event another client sent, as a window manager does with a close
    // request: 0xa1 becomes 0x21, which is XCB_CLIENT_MESSAGE.
    switch (event->response_type & 0x7f) {
    case XCB_FOCUS_IN: {
        const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
        // This detail only reflects where the pointer is; the window itself was not given the
        // focus.
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER)
            return false;
        // Qt hands the focus on to the sheet itself, but with the time of the last event it saw,
        // which the server refuses when the focus came later (a window manager's own choice).
        if (QWidget* window = blockedWindow(focus->event)) {
            xcb_connection_t* connection = x11Connection();
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT,
                                static_cast<xcb_window_t>(sheetOver(window)->winId()), XCB_CURRENT_TIME);
            // The request waits in the connection's buffer until it is flushed.
            xcb_flush(connection);
        }
        return false;
    }
    case XCB_BUTTON_PRESS: {
        const auto* press = static_cast<const xcb_button_press_event_t*>(message);
        QWidget* window = press->detail == XCB_BUTTON_INDEX_1 ? blockedWindow(press->event) : nullptr;
        // The position comes from Qt because the event counts in device pixels, while widgets use
        // scaled ones.
        return window && openMenuAt(*window, window->mapFromGlobal(QCursor::pos()));
    }
    case XCB_GE_GENERIC: {
        const auto* device = static_cast<const InputDeviceEvent*>(message);
        if (!m_input || device->extension != m_input || device->eventType != inputButtonPress ||
            device->detail != XCB_BUTTON_INDEX_1)
            return false;
        QWidget* window = blockedWindow(device->event);
        return window && openMenuAt(*window, window->mapFromGlobal(QCursor::pos()));
    }
    case XCB_CLIENT_MESSAGE: {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // The first data word names the protocol, so other WM_PROTOCOLS messages go on to Qt.
        if (client->format != 32 || client->type != m_protocols || client->data.data32[0] != m_deleteWindow)
            return false;
        QWidget* window = blockedWindow(client->window);
        if (!window)
            return false;
        QMetaObject::invokeMethod(
            this,
            [this, window = QPointer<QWidget>(window)] {
                if (window && m_closeRequested)
                    m_closeRequested(window);
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

} // namespace quiventra
