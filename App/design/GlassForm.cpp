#include "App/design/GlassForm.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassSection.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace quiventra {

GlassForm::GlassForm(bool backdrop, QWidget* parent)
    : QWidget(parent), m_backdrop(backdrop), m_scroll(new QScrollArea(this)) {
    if (backdrop)
        new GlassBackdrop(false, this);
    QScrollArea* scroll = m_scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the form's controls, which scroll into view; the column itself draws no focus.
    scroll->setFocusPolicy(Qt::NoFocus);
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
    // The scroll area brings a control into view when Tab moves inside it; the focus may also come
    // from outside (a sheet's bar below the form).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_scroll->widget()->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 0, margin);
    });
}

void GlassForm::addSection(GlassSection* section) {
    m_column->insertWidget(m_column->count() - 1, section);
}

// The layout requests a change of the column posts are handled before the timer's turn comes.
void GlassForm::ensureVisible(QWidget* part) {
    QTimer::singleShot(0, this, [this, part = QPointer<QWidget>(part)] {
        if (part && part->isVisibleTo(m_scroll->widget()))
            m_scroll->ensureWidgetVisible(part, 0, margin);
    });
}

} // namespace quiventra
