#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>

class QWidget;

namespace quiventra {

// What the window system gives a window of the program that a sheet blocks, which Qt would drop:
// the focus a window manager or a click gives such a window goes on to the sheet, which then gets
// the keys (Lock Vault and Quit among them) as the window would; a press on the window's menu bar
// opens that menu, as a menu bar stays in use while a sheet is open; and a request to close the
// window (the window manager's close button) goes to `closeRequested`, from the event loop. Only on
// X11; elsewhere it does nothing. Watches the program's X events while it lives.
class BlockedWindowInput : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit BlockedWindowInput(std::function<void(QWidget* window)> closeRequested,
                                QObject* parent = nullptr);
    ~BlockedWindowInput() override;

    // The sheet or question that blocks `window`: the one on top of the modal windows shown over it;
    // none when nothing blocks it.
    static QWidget* sheetOver(const QWidget* window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void(QWidget*)> m_closeRequested;
    quint32 m_protocols = 0, m_deleteWindow = 0;
    quint8 m_input = 0; // the X Input extension's opcode, where the server has it
};

} // namespace quiventra
