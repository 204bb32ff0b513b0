/*
 * Puts a symbol and a label side by side and reads both values back from these two widgets, so the
 * tag keeps no copy of its own.
 */
#include "App/screens/vault/HeaderTag.h"

#include "App/design/GlassTitleLabel.h"
#include "App/design/SymbolView.h"

#include <QHBoxLayout>

namespace quiventra {

// The two children are made without a parent; the layout installed on this widget gives them one
// when they are added.
HeaderTag::HeaderTag(const QString& text, const QString& systemImage, const QFont& font, GlassToken color,
                     QWidget* parent)
    : QWidget(parent), m_symbol(new SymbolView(systemImage, symbolSize, color)),
      m_text(new GlassTitleLabel(text, font, color)) {
    setAccessibleName(text);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(spacing));
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    layout->addWidget(m_text, 0, Qt::AlignVCenter);
    // The text alone speaks for the tag.
    m_text->setAccessibleName(QString());
}

QString HeaderTag::text() const {
    return m_text->text();
}

QString HeaderTag::systemImage() const {
    return m_symbol->systemImage();
}

} // namespace quiventra
