#include "App/screens/ScreenColumn.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quiventra {

ScreenColumn::ScreenColumn(int maxWidth, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* across = new QHBoxLayout(page);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(0);
    m_content = new QWidget;
    m_content->setMaximumWidth(maxWidth);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    m_column->setSpacing(spacing);
    // Equal stretches above and below centre the children in the column's height.
    m_column->addStretch(1);
    m_column->addStretch(1);
    across->addWidget(m_content, 0, Qt::AlignTop);
    setWidget(page);
}

void ScreenColumn::addWidget(QWidget* child, Qt::Alignment alignment) {
    m_column->insertWidget(m_column->count() - 1, child, 0, alignment);
}

// The column's share of the height is a minimum: taller content scrolls.
void ScreenColumn::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    m_content->setMinimumHeight(static_cast<int>(viewport()->height() * heightShare));
}

} // namespace quiventra
