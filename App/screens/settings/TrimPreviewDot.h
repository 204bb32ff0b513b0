#pragma once

#include "QuiventraKit/tools/TrimColor.h"

#include <QWidget>
#include <optional>

namespace quiventra {

// The 22 pt circle of the custom colour row: the typed colour once it parses, the chip fill before.
// Decoration only.
class TrimPreviewDot : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 22;

    explicit TrimPreviewDot(QWidget* parent = nullptr);

    const std::optional<TrimColor>& color() const { return m_color; }
    void setColor(std::optional<TrimColor> color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<TrimColor> m_color;
};

} // namespace quiventra
