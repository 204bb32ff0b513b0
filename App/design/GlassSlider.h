#pragma once

#include <QSlider>

namespace quiventra {

// A horizontal slider in the glass look: a thin track in the border colour, filled with the accent up
// to a white knob. Keys and the wheel move it by its single step, as any slider.
class GlassSlider : public QSlider {
    Q_OBJECT

public:
    static constexpr double trackHeight = 4, knobSize = 18, height = 24;

    explicit GlassSlider(QWidget* parent = nullptr);

    // The knob's square at the current value.
    QRectF knobRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int valueAt(double x) const;
};

} // namespace quiventra
