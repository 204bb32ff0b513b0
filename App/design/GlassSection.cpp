#include "App/design/GlassSection.h"

#include "App/design/GlassDivider.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassInnerCard.h"
#include "App/design/GlassSectionLabel.h"
#include "App/design/GlassText.h"

#include <QHBoxLayout>

#include <algorithm>

namespace quiventra {

GlassSection::GlassSection(const QString& title, QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_card(new GlassInnerCard(cardRadius, 0)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    if (!title.isEmpty()) {
        auto* header = new QHBoxLayout;
        header->setContentsMargins(static_cast<int>(rowHorizontalPadding), 0, 0, 0);
        header->addWidget(new GlassSectionLabel(title));
        m_layout->addLayout(header);
    }
    m_layout->addWidget(m_card);
    m_card->hide(); // no card until the first row
}

void GlassSection::addRow(QWidget* row) {
    insertRow(rowCount(), row);
}

void GlassSection::insertRow(int index, QWidget* row) {
    index = std::clamp(index, 0, rowCount());
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    const int horizontal = static_cast<int>(rowHorizontalPadding),
              vertical = static_cast<int>(rowVerticalPadding);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->addWidget(row);
    auto* divider = new GlassDivider;
    // Each row sits under its own hairline: two layout items per row.
    m_card->contentLayout()->insertWidget(2 * index, holder);
    m_card->contentLayout()->insertWidget(2 * index, divider);
    m_rows.insert(index, Row{row, holder, divider});
    relayout();
    emit rowsChanged();
}

void GlassSection::removeRow(QWidget* row) {
    const int index = indexOf(row);
    if (index < 0)
        return;
    const Row removed = m_rows.takeAt(index);
    delete removed.divider;
    // The row may be removed from within its own signal (its remove button): it leaves the section at
    // once and is deleted when the event loop comes back.
    removed.holder->hide();
    removed.holder->setParent(nullptr);
    removed.holder->deleteLater();
    relayout();
    emit rowsChanged();
}

void GlassSection::setRowVisible(QWidget* row, bool visible) {
    const int index = indexOf(row);
    if (index < 0 || m_rows[index].visible == visible)
        return;
    m_rows[index].visible = visible;
    relayout();
}

int GlassSection::indexOf(const QWidget* row) const {
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[i].content == row)
            return i;
    return -1;
}

void GlassSection::relayout() {
    bool above = false;
    for (const Row& row : m_rows) {
        row.holder->setVisible(row.visible);
        row.divider->setVisible(row.visible && above);
        above = above || row.visible;
    }
    m_card->setVisible(above);
}

void GlassSection::setFooter(QWidget* footer) {
    if (m_footer) {
        m_layout->removeWidget(m_footer);
        m_footer->deleteLater();
    }
    m_footer = nullptr;
    if (!footer)
        return;
    // Indented by a layout, which every footer honours (a text paints from its own left edge).
    m_footer = new QWidget;
    auto* indent = new QHBoxLayout(m_footer);
    const int horizontal = static_cast<int>(rowHorizontalPadding);
    indent->setContentsMargins(horizontal, 0, horizontal, 0);
    indent->addWidget(footer);
    m_layout->addWidget(m_footer);
}

void GlassSection::setFooterText(const QString& text) {
    setFooter(new GlassText(text, GlassFonts::sans(TextStyle::footnote), GlassToken::t3));
}

} // namespace quiventra
