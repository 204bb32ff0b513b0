#pragma once

#include <QWidget>

namespace quiventra {

class GlassIconButton;

// A stepper: a minus and a plus button side by side that move an integer by one within its range;
// each button is disabled at its end of the range. setValue() emits nothing; a click emits
// `valueChanged` with the new value. Read as its accessible name, with the value.
class GlassStepper : public QWidget {
    Q_OBJECT

public:
    static constexpr double buttonSize = 24;

    GlassStepper(int minimum, int maximum, QWidget* parent = nullptr);

    int value() const { return m_value; }
    // Clamped to the range.
    void setValue(int value);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void stepBy(int steps);

    GlassIconButton* decrementButton() const { return m_minus; }
    GlassIconButton* incrementButton() const { return m_plus; }

signals:
    void valueChanged(int value);

private:
    void refresh();

    int m_minimum, m_maximum, m_value;
    GlassIconButton* m_minus;
    GlassIconButton* m_plus;
};

} // namespace quiventra
