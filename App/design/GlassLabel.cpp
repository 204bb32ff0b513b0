#include "App/design/GlassLabel.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>

namespace quiventra {

GlassLabel::GlassLabel(const QString& text, const QString& systemImage, GlassToken color, QWidget* parent)
    : QWidget(parent), m_symbol(new SymbolView(systemImage, GlassFonts::size(TextStyle::body), color)),
      m_text(new GlassText(text, GlassFonts::sans(TextStyle::body), color)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(spacing));
    // The symbol sits on the first line, however many the text takes.
    m_symbol->setBoxSize(
        QSizeF(GlassFonts::size(TextStyle::body), QFontMetricsF(GlassFonts::sans(TextStyle::body)).height()));
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    setAccessibleName(text);
}

QString GlassLabel::text() const {
    return m_text->text();
}

void GlassLabel::setText(const QString& text) {
    m_text->setText(text);
    setAccessibleName(text);
}

QString GlassLabel::systemImage() const {
    return m_symbol->systemImage();
}

} // namespace quiventra
