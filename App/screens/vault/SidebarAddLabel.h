#pragma once

#include "App/design/HoverFade.h"

#include <QAbstractButton>

namespace quiventra {

// The small "New Vault" / "New Folder" button of the sidebar: a plus and the title, brighter and on a
// hover fill while the pointer is over it. The whole row takes clicks.
class SidebarAddLabel : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double rowHeight = 34, radius = 11, horizontalPadding = 10, spacing = 10;
    static constexpr double symbolBox = 20, symbolSize = 11.5;

    explicit SidebarAddLabel(const QString& title, QWidget* parent = nullptr);

    bool isHovering() const { return m_hover->isHovering(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HoverFade* m_hover;
};

} // namespace quiventra
