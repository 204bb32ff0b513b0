#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace quiventra {

class AppModel;
class MacState;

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
    // The popup's own content: the search and copy panel over the app model and window state, whose
    // Quit runs `quit`.
    static ContentFactory menuBarView(AppModel& app, MacState& state, std::function<void()> showMainWindow,
                                      std::function<void()> quit);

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
