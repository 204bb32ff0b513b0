/*
 * Shows a text by building a GlassTextBlock from the current settings for each measurement and
 * each paint, so both follow the same line breaks. Setters that can alter the size go through
 * changed(), which makes the layout ask again; colour and alignment need only a repaint.
 */
#include "App/design/GlassText.h"

#include "App/design/Glass.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTextBlock.h"

#include <QPainter>

#include <cmath>

namespace quiventra {

GlassText::GlassText(const QString& text, const QFont& font, GlassToken color, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color) {
    setFont(font);
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    repaintOnGlassChanges(this);
}

void GlassText::setText(const QString& text) {
    // The same string still counts as a change while runs are set, since their fonts and colours
    // must go.
    if (text == m_text && m_runs.isEmpty())
        return;
    m_text = text;
    m_runs.clear();
    setAccessibleName(text);
    changed();
}

void GlassText::setRuns(const TextRuns& runs) {
    if (runs == m_runs)
        return;
    m_runs = runs;
    m_text.clear();
    for (const TextRun& run : runs)
        m_text += run.text;
    setAccessibleName(m_text);
    changed();
}

void GlassText::setColor(GlassToken color) {
    m_color = color;
    update();
}

void GlassText::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void GlassText::setMaxLines(int lines) {
    m_maxLines = lines;
    changed();
}

void GlassText::setLineSpacing(double spacing) {
    m_lineSpacing = spacing;
    changed();
}

void GlassText::changed() {
    updateGeometry();
    update();
}

// The token is turned into a colour on each call, so a repaint picks up a changed appearance.
GlassTextBlock GlassText::block() const {
    GlassTextBlock text = m_runs.isEmpty() ? GlassTextBlock(m_text, font(), Glass::current(m_color))
                                           : GlassTextBlock(m_runs, font(), Glass::current(m_color));
    text.setAlignment(m_alignment).setMaxLines(m_maxLines).setLineSpacing(m_lineSpacing);
    return text;
}

QSize GlassText::sizeHint() const {
    const GlassTextBlock text = block();
    const double width = std::ceil(text.naturalWidth());
    // QWIDGETSIZE_MAX is Qt's default and means no limit. A natural width of 300.4 becomes 301, so
    // the line does not wrap for a lost fraction; with a maximum width of 200 the hint is 200 and
    // the height that wrapping there needs.
    const int limit = maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : static_cast<int>(width);
    const int shown = std::min(static_cast<int>(width), limit);
    return {shown, heightForWidth(shown)};
}

QSize GlassText::minimumSizeHint() const {
    // The height at the widest the text may get; the width of 0 lets a layout narrow it freely.
    return {0, heightForWidth(QWIDGETSIZE_MAX)};
}

int GlassText::heightForWidth(int width) const {
    // A layout asks with the width it offers, which an aligned text may not take in full.
    const int used = std::min(width, maximumWidth());
    return static_cast<int>(std::ceil(block().size(used).height()));
}

void GlassText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    block().paint(painter, {0, 0}, width());
}

} // namespace quiventra
