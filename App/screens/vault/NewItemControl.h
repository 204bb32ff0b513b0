#pragma once

#include "App/design/HoverFade.h"
#include "QuiventraKit/model/ItemType.h"

#include <QToolButton>

namespace quiventra {

class AppModel;
class MacState;

// The new-item button in the item list's header: a click starts a new item of the filtered type (a
// login under every other filter), and its menu, behind the chevron, offers each kind of item and a
// new folder in the filter's vault. A capsule that brightens under the pointer.
class NewItemControl : public QToolButton {
    Q_OBJECT

public:
    static constexpr double controlHeight = 28, leadingPadding = 9, trailingPadding = 6, symbolSize = 12;
    static constexpr double chevronSize = 8, chevronGap = 5;

    NewItemControl(AppModel& app, MacState& state, QWidget* parent = nullptr);

    bool isHovering() const { return m_hover->isHovering(); }
    // The kind of item a plain click starts under the current filter.
    static ItemType primaryType(const MacState& state);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& m_app;
    MacState& m_state;
    HoverFade* m_hover;
};

} // namespace quiventra
