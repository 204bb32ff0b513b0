#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

namespace quiventra {

class GlassTransition;

// A segmented picker: one segment per option sharing the row's width in equal parts, the chosen one
// under a plate that slides to the next choice with a spring. Every click on a segment emits
// `selected` once with its value (the chosen segment too); setSelection() emits nothing. Reached with
// Tab, it moves its choice to the segment before or after with the left and right arrow keys.
class GlassSegmented : public QWidget {
    Q_OBJECT

public:
    struct Option {
        QVariant value;
        QString title;
    };

    static constexpr double padding = 3, spacing = 2, segmentHeight = 24;

    explicit GlassSegmented(QList<Option> options, QWidget* parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& value);
    // The option index of the selection; -1 when it equals no option's value.
    int selectedIndex() const;
    const QList<Option>& options() const { return m_options; }

    // The segments' rectangles in a row of `size`: equal widths between 3 pt of padding, 2 pt apart.
    static QList<QRectF> segmentRects(QSizeF size, qsizetype count);

    QSize sizeHint() const override;

signals:
    void selected(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int segmentAt(QPointF position) const;
    // Chooses the option at `index` as a click on its segment does.
    void choose(int index);
    QRectF plateRect() const;

    QList<Option> m_options;
    QVariant m_selection;
    int m_pressed = -1;
    QRectF m_plateFrom;
    GlassTransition* m_slide;
};

} // namespace quiventra
