#pragma once

#include <QAbstractButton>

namespace quiventra {

class GlassTransition;

// The small "New Vault" / "New Folder" button of the sidebar: a plus and the title, brighter and on a
// hover fill while the pointer is over it. The whole row takes clicks.
class SidebarAddLabel : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double rowHeight = 34, radius = 11, horizontalPadding = 10, spacing = 10;
    static constexpr double symbolBox = 20, symbolSize = 11.5;

    explicit SidebarAddLabel(const QString& title, QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    bool m_hovering = false;
    GlassTransition* m_fade;
};

} // namespace quiventra
