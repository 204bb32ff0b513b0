#pragma once

#include "App/design/GlassToken.h"

#include <QAbstractButton>

namespace quiventra {

// A button drawn as its title alone, in the body font: the danger text colour for a destructive
// action, else the accent text colour; dimmed while disabled, lighter while pressed.
class BorderlessButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double disabledOpacity = 0.4, pressedOpacity = 0.7;

    BorderlessButton(const QString& title, bool destructive, QWidget* parent = nullptr);

    GlassToken color() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlassToken m_color;
};

} // namespace quiventra
