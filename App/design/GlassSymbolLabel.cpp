/*
 * Lays out a symbol and a wrapping text in one row, both sized from the same text style. The text
 * lives in the GlassText child: text() reads it there, and setText() passes it on and renews the
 * accessible name with it. The symbol is fixed at construction.
 */
#include "App/design/GlassSymbolLabel.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>

#include <cmath>

namespace quiventra {

GlassSymbolLabel::GlassSymbolLabel(const QString& text, const QString& systemImage, GlassToken color,
                                   TextStyle style, QWidget* parent)
    : QWidget(parent), m_systemImage(systemImage),
      m_text(new GlassText(text, GlassFonts::sans(style), color)) {
    setAccessibleName(text);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(spacing));
    const QFont font = GlassFonts::sans(style);
    const double size = std::round(GlassFonts::size(style));
    auto* symbol = new SymbolView(systemImage, size, color);
    // A box as high as one line, so the symbol sits level with the first line's text.
    symbol->setBoxSize({size, std::ceil(QFontMetricsF(font).height())});
    // Pinned to the top, or a text of several lines would pull the symbol down to its middle.
    layout->addWidget(symbol, 0, Qt::AlignTop);
    // The stretch gives the text all the spare width.
    layout->addWidget(m_text, 1);
}

QString GlassSymbolLabel::text() const {
    return m_text->text();
}

void GlassSymbolLabel::setText(const QString& text) {
    m_text->setText(text);
    setAccessibleName(text);
}

} // namespace quiventra
