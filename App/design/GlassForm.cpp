#include "App/design/GlassForm.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassSection.h"

namespace quiventra {

GlassForm::GlassForm(bool backdrop, QWidget* parent) : QWidget(parent), m_backdrop(backdrop) {
    if (backdrop)
        new GlassBackdrop(false, this);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    auto* rows = new QWidget;
    m_column = new QVBoxLayout(rows);
    m_column->setContentsMargins(margin, margin, margin, margin);
    m_column->setSpacing(sectionSpacing);
    m_column->addStretch();
    scroll->setWidget(rows);
    // The scroll area gives its widget a background of its own; the form shows what lies behind it.
    rows->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void GlassForm::addSection(GlassSection* section) {
    m_column->insertWidget(m_column->count() - 1, section);
}

} // namespace quiventra
