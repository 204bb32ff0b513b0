#pragma once

#include "App/screens/menubar/MenuBarModel.h"

#include <QColor>
#include <QWidget>

class QAbstractButton;

namespace quiventra {

class GlassIconButton;
class GlassTransition;

// One result of the tray popup: the item's icon, name and summary as a button that shows it in the
// main window, then its copy buttons. The first result is marked while it is Return's target; any
// other is lit while the pointer is over it.
class MenuBarRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double iconSize = 28, labelSpacing = 10, spacing = 8, minimumGap = 4;
    static constexpr double paddingX = 12, paddingY = 5, fillInset = 6, fillRadius = 11, copySize = 26;
    static constexpr int hoverMs = 120;

    MenuBarRow(const VaultItem& item, bool isFirst, QWidget* parent = nullptr);

    const VaultItem& item() const { return m_item; }
    bool isFirst() const { return m_isFirst; }
    QAbstractButton* openButton() const { return m_open; }
    QList<GlassIconButton*> copyButtons() const { return m_copyButtons; }

signals:
    void openRequested(const VaultItem& item);
    void copyRequested(const VaultItem& item, MenuBarModel::Copy what);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor targetFill() const;
    QColor currentFill() const;
    void setHovering(bool hovering);

    VaultItem m_item;
    bool m_isFirst;
    bool m_hovering = false;
    QColor m_fromFill;
    GlassTransition* m_transition;
    QAbstractButton* m_open;
    QList<GlassIconButton*> m_copyButtons;
};

} // namespace quiventra
