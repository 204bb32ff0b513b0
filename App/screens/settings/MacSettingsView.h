#pragma once

#include "App/screens/settings/LeaveGuard.h"
#include "App/screens/settings/MacSettingsTab.h"

#include <QList>
#include <QWidget>
#include <functional>

class QStackedWidget;

namespace quiventra {

class AppModel;
class SettingsTabBar;
class ToastOverlay;

// The content of the settings window: six tabs in a fixed 560 × 520 frame, opening on General,
// with the app's toasts drawn over all of it. Security, Devices and Agents need an unlocked vault;
// "Open Quiventra" on their gate calls `openMainWindow`.
class MacSettingsView : public QWidget, public LeaveGuard {
    Q_OBJECT

public:
    static constexpr int width = 560, height = 520;

    MacSettingsView(AppModel& app, std::function<void()> openMainWindow, QWidget* parent = nullptr);

    MacSettingsTab tab() const { return m_tab; }
    // Switches tabs once the tab on screen agrees to be left.
    void selectTab(MacSettingsTab tab);
    QWidget* tabContent(MacSettingsTab tab) const;
    SettingsTabBar* tabBar() const { return m_tabBar; }
    ToastOverlay* toastOverlay() const { return m_toasts; }

    // Asks the tab on screen.
    bool mayLeave(std::function<void()> leave, std::function<void()> stay) override;

private:
    void showTab(MacSettingsTab tab);

    MacSettingsTab m_tab = MacSettingsTab::general;
    SettingsTabBar* m_tabBar;
    QStackedWidget* m_pages;
    QList<QWidget*> m_contents;
    ToastOverlay* m_toasts;
};

} // namespace quiventra
