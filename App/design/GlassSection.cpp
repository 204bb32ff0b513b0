#include "App/design/GlassSection.h"

#include "App/design/GlassDivider.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassInnerCard.h"
#include "App/design/GlassSectionLabel.h"
#include "App/design/GlassText.h"

#include <QHBoxLayout>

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
    if (m_rows > 0)
        m_card->contentLayout()->addWidget(new GlassDivider);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    const int horizontal = static_cast<int>(rowHorizontalPadding),
              vertical = static_cast<int>(rowVerticalPadding);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->addWidget(row);
    m_card->contentLayout()->addWidget(holder);
    m_card->show();
    ++m_rows;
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
