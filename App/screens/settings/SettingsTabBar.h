#pragma once

#include "App/screens/settings/MacSettingsTab.h"

#include <QList>
#include <QWidget>

namespace quiventra {

class SettingsTabButton;

// The row of tabs across the top of the settings window. A click asks for the tab; the window
// decides and marks the chosen one.
class SettingsTabBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int verticalPadding = 8, spacing = 2;

    explicit SettingsTabBar(QWidget* parent = nullptr);

    void setCurrent(MacSettingsTab tab);
    SettingsTabButton* button(MacSettingsTab tab) const;

signals:
    void tabRequested(MacSettingsTab tab);

private:
    QList<SettingsTabButton*> m_buttons;
};

} // namespace quiventra
