#pragma once

#include "QuiventraKit/tools/TrimColor.h"

#include <QAbstractButton>
#include <optional>

namespace quiventra {

// One round button of the trim grid: a disc of the colour (Mono split light and dark on the
// diagonal) with its name below; the selected one carries a check mark and a ring. Its whole cell is
// the hit area. A screen reader hears it as checked while selected.
class TrimSwatch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double disc = 34, ringGap = 4, ringWidth = 2, nameSpacing = 6, checkSize = 13;
    static constexpr double box = disc + 2 * ringGap; // the disc with its ring and the space around
    static constexpr double focusRadius = 10;

    // `color` none is Mono.
    TrimSwatch(const QString& name, std::optional<TrimColor> color, QWidget* parent = nullptr);

    const std::optional<TrimColor>& color() const { return m_color; }
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    std::optional<TrimColor> m_color;
};

} // namespace quiventra
