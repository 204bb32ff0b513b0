/*
 * Lays out a symbol beside a text and sizes the symbol from the text's font, so the two match at
 * any text style. The text starts empty and arrives through setText.
 */
#include "App/screens/NoticeRow.h"

#include "App/design/GlassText.h"
#include "App/design/SymbolView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>

#include <cmath>

namespace quiventra {

NoticeRow::NoticeRow(const QString& systemImage, GlassToken color, const QFont& font, QWidget* parent)
    : QWidget(parent), m_text(new GlassText(QString(), font, color)) {
    const QFontMetricsF metrics(font);
    // The symbol is as tall as a capital and sits on the first line.
    const double size = std::round(metrics.height() * 0.85);
    m_symbol = new SymbolView(systemImage, size, color);
    // With a font 20 high, the symbol is 17 and its box is 17 by 20, as tall as one line.
    m_symbol->setBoxSize(QSizeF(size, std::ceil(metrics.height())));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(symbolSpacing);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString NoticeRow::text() const {
    return m_text->text();
}

// Set the text through here, since the accessible name is a separate copy.
void NoticeRow::setText(const QString& text) {
    m_text->setText(text);
    setAccessibleName(text);
}

void NoticeRow::setSymbolColor(GlassToken color) {
    m_symbol->setTint(color);
}

QString NoticeRow::systemImage() const {
    return m_symbol->systemImage();
}

} // namespace quiventra
