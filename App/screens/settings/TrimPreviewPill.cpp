/*
 * Paints its text centred on an accent capsule whose width follows the text. The fixed size policy
 * makes layouts take the size hint as it is.
 */
#include "App/screens/settings/TrimPreviewPill.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

TrimPreviewPill::TrimPreviewPill(QWidget* parent) : QWidget(parent) {
    setFont(GlassFonts::mono(TextStyle::footnote, FontWeight::medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repaintOnGlassChanges(this);
}

void TrimPreviewPill::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The hint depends on the text, so the layout has to ask for it again; update alone would
    // repaint at the old width.
    updateGeometry();
    update();
}

QSize TrimPreviewPill::sizeHint() const {
    // A text 50.3 wide gives 50.3 + 2 * 12 = 74.3, rounded up to 75 so the padding is not cut.
    const double width = QFontMetricsF(font()).horizontalAdvance(m_text) + 2 * padding;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(height)};
}

void TrimPreviewPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(GlassPaint::capsule(rect()), Glass::current(GlassToken::accent));
    painter.setPen(Glass::current(GlassToken::onAccent));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace quiventra
