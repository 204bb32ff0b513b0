#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace quiventra {

// The tray icon with its popup window under it. Made only where a tray host runs; while it exists
// the program keeps running without windows.
class MenuBarExtra : public QObject {
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget*(QWidget* parent)>;
    struct Actions {
        std::function<void()> showMainWindow;
        std::function<void()> quit;
    };

    static QString systemImage() { return QStringLiteral("lock.shield.fill"); }
    // A placeholder until the tray's own screen is built: a way back to the main window.
    static ContentFactory placeholder(std::function<void()> showMainWindow);

    MenuBarExtra(ContentFactory content, Actions actions, QObject* parent = nullptr);
    ~MenuBarExtra() override;

    QSystemTrayIcon& icon() const { return *m_icon; }
    QWidget& popup() const { return *m_popup; }
    // Shows the popup under the icon, or hides it when it shows.
    void togglePopup();

private:
    QSystemTrayIcon* m_icon;
    QMenu* m_menu;
    QPointer<QWidget> m_popup;
};

} // namespace quiventra
