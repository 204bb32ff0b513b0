#pragma once

#include "App/design/GlassToken.h"

#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace quiventra {

// The spinning indicator of work under way: eight spokes fading behind the front one, which steps
// round once every 0.8 s while the widget shows (and motion is on). Controls that show it in place of
// their content paint it with paint().
class ProgressIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr double small = 16, mini = 12;
    static constexpr int spokes = 8;

    explicit ProgressIndicator(double size, GlassToken tint = GlassToken::t3, QWidget* parent = nullptr);

    // The spoke in front now, 0 to 7.
    int front() const;

    // The indicator of side `size` centred on `centre`.
    static void paint(QPainter& painter, QPointF centre, double size, int front, const QColor& color);
    // A looping animation whose value is the front spoke; it runs only while motion is on.
    static QVariantAnimation* makeSpin(QObject* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double m_size;
    GlassToken m_tint;
    QVariantAnimation* m_spin;
};

} // namespace quiventra
