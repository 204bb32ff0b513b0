#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace quiventra {

// The page of a screen that fills the window: a vertical scroll view over one column, at most
// `maxWidth` wide (its padding included) and centred, at least 0.92 of the view's height tall with its
// content centred in that height, so that the column stands in the middle whenever it fits. It draws
// nothing itself: the window's backdrop shows around the column. The column's widget spans the whole
// width (the centring is its margins), so the shadows of its children are not cut at its sides.
// While the column is taller than the view (a section opens, the window shrinks), the overlay scroll
// bar stays, so that what lies below the edge is seen to be there.
class ScreenColumn : public QScrollArea {
    Q_OBJECT

public:
    static constexpr double heightShare = 0.92;
    static constexpr int spacing = 24, horizontalPadding = 24, verticalPadding = 32;

    ScreenColumn(int maxWidth, QWidget* parent = nullptr);
    // The page of `screen`: a column that fills it edge to edge, as each screen's page does.
    static ScreenColumn* fill(QWidget& screen, int maxWidth);

    // Adds the column's next child below the ones before, 24 apart.
    void addWidget(QWidget* child, Qt::Alignment alignment = {});
    void addLayout(QLayout* child);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_maxWidth;
    QWidget* m_content;
    QVBoxLayout* m_column;
};

} // namespace quiventra
