#pragma once

#include "App/screens/settings/MacSettingsTab.h"

#include <QAbstractButton>

namespace quiventra {

// One tab of the settings window's bar: its symbol over its title, on the soft accent plate while
// it is the chosen tab. A screen reader hears it as checked while chosen.
class SettingsTabButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString systemImage READ systemImage)

public:
    static constexpr double width = 76, height = 50, symbolSize = 18, spacing = 4, radius = 8;

    explicit SettingsTabButton(const MacSettingsTabEntry& entry, QWidget* parent = nullptr);

    MacSettingsTab tab() const { return m_tab; }
    QString systemImage() const { return m_systemImage; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    MacSettingsTab m_tab;
    QString m_systemImage;
};

} // namespace quiventra
