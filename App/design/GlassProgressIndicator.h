#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace quiventra {

// A small spinning indicator of work under way: spokes round a centre, the one in front stepping
// round while the others fade behind it. Still while motion is off or while hidden.
class GlassProgressIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int spokes = 8;
    static constexpr int cycleMs = 800;

    // `size` is the side of the square it draws in.
    explicit GlassProgressIndicator(double size, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Paints the spokes between `inner` and `outer` from the centre, `front` (0 to spokes - 1) the
    // brightest.
    static void paint(QPainter& painter, QPointF centre, double inner, double outer, double penWidth,
                      int front, const QColor& color);
    // The indicator of side `size` centred on `centre`, in the proportions of the 16 pt one.
    static void paint(QPainter& painter, QPointF centre, double size, int front, const QColor& color);
    // A looping animation whose value is the front spoke, for controls that paint the indicator in
    // place of their content.
    static QVariantAnimation* makeSpin(QObject* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double m_size;
    QVariantAnimation* m_spin;
};

} // namespace quiventra
