#include "App/screens/ScreenColumn.h"

#include "App/design/GlassScrollBarFader.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quiventra {

ScreenColumn::ScreenColumn(int maxWidth, QWidget* parent) : QScrollArea(parent), m_maxWidth(maxWidth) {
    setFrameShape(QFrame::NoFrame);
    // Tab goes to the column's controls, which scroll into view; the page itself draws no focus.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    m_content = new QWidget;
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    m_column->setSpacing(spacing);
    // Equal stretches above and below centre the children in the column's height.
    m_column->addStretch(1);
    m_column->addStretch(1);
    setWidget(m_content);
    m_content->setAutoFillBackground(false); // setWidget() turns it on; the backdrop shows through
    GlassScrollBarFader::showWhileScrollable(verticalScrollBar());
}

ScreenColumn* ScreenColumn::fill(QWidget& screen, int maxWidth) {
    auto* fill = new QVBoxLayout(&screen);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* page = new ScreenColumn(maxWidth);
    fill->addWidget(page);
    return page;
}

void ScreenColumn::addWidget(QWidget* child, Qt::Alignment alignment) {
    m_column->insertWidget(m_column->count() - 1, child, 0, alignment);
}

void ScreenColumn::addLayout(QLayout* child) {
    m_column->insertLayout(m_column->count() - 1, child);
}

// The column's share of the height is a minimum: taller content scrolls.
void ScreenColumn::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    m_content->setMinimumHeight(static_cast<int>(viewport()->height() * heightShare));
    const int side = horizontalPadding + std::max(0, (viewport()->width() - m_maxWidth) / 2);
    m_column->setContentsMargins(side, verticalPadding, side, verticalPadding);
}

} // namespace quiventra
