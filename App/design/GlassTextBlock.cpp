/*
 * Breaks a text into lines with QTextLayout, measures it and paints it, cutting it with an
 * ellipsis when it has more lines than allowed. layOut() does the work and keeps nothing: every
 * question about size, line count or cut, and every paint, lays the text out anew at the given
 * width. Painting at the width that was measured therefore gives the same lines.
 */
#include "App/design/GlassTextBlock.h"

#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <limits>

namespace quiventra {

namespace {

const QString ellipsis = QStringLiteral("…");

QTextOption options(Qt::Alignment alignment, QTextOption::WrapMode wrap) {
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrap);
    return option;
}

} // namespace

// The text's lines at one width; with a cut, the last shown line is a layout of its own that ends
// in the ellipsis.
struct GlassTextBlock::Laid {
    QTextLayout main;
    // Null when the text is not cut.
    std::unique_ptr<QTextLayout> tail;
    // Lines shown, the tail included.
    int lines = 0;
    QSizeF size;
};

GlassTextBlock::GlassTextBlock(const QString& text, const QFont& font, const QColor& color)
    : m_text(text), m_font(font), m_color(color) {}

GlassTextBlock::GlassTextBlock(const TextRuns& runs, const QFont& font, const QColor& color)
    : m_font(font), m_color(color) {
    for (const TextRun& run : runs) {
        if (run.color || run.font) {
            QTextCharFormat format;
            if (run.color)
                format.setForeground(*run.color);
            if (run.font)
                format.setFont(*run.font, QTextCharFormat::FontPropertiesAll);
            // The start is the length gathered so far, so this must come before the run's text is
            // added: after "ab", the run "cde" gets start 2 and length 3. A run without font or
            // colour needs no range and takes the block's own.
            m_formats.append({static_cast<int>(m_text.size()), static_cast<int>(run.text.size()), format});
        }
        m_text += run.text;
    }
}

GlassTextBlock& GlassTextBlock::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    return *this;
}

GlassTextBlock& GlassTextBlock::setMaxLines(int lines) {
    m_maxLines = std::max(0, lines);
    return *this;
}

GlassTextBlock& GlassTextBlock::setLineSpacing(double spacing) {
    m_lineSpacing = spacing;
    return *this;
}

// Cuts the ranges to a part of the text and counts them from its start. A range of 7 from 5, asked
// for 10 characters from 8, covers 8 to 12 and becomes start 0, length 4.
QList<QTextLayout::FormatRange> GlassTextBlock::formatsFrom(qsizetype start, qsizetype length) const {
    QList<QTextLayout::FormatRange> shifted;
    for (const QTextLayout::FormatRange& range : m_formats) {
        const qsizetype from = std::max<qsizetype>(range.start, start);
        const qsizetype to = std::min<qsizetype>(range.start + range.length, start + length);
        if (from < to)
            shifted.append({static_cast<int>(from - start), static_cast<int>(to - from), range.format});
    }
    return shifted;
}

std::unique_ptr<GlassTextBlock::Laid> GlassTextBlock::layOut(double width) const {
    auto laid = std::make_unique<Laid>();
    laid->main.setText(m_text);
    laid->main.setFont(m_font);
    laid->main.setFormats(m_formats);
    laid->main.setTextOption(options(m_alignment, QTextOption::WrapAtWordBoundaryOrAnywhere));
    laid->main.beginLayout();
    for (QTextLine line = laid->main.createLine(); line.isValid(); line = laid->main.createLine())
        line.setLineWidth(width);
    laid->main.endLayout();

    const int total = laid->main.lineCount();
    const bool cut = m_maxLines > 0 && total > m_maxLines;
    // Lines taken unchanged from the main layout. With 5 lines and a limit of 3 that is 2, and the
    // tail begins where the third line did.
    const int whole = cut ? m_maxLines - 1 : total;
    double y = 0, widest = 0;
    for (int i = 0; i < whole; ++i) {
        QTextLine line = laid->main.lineAt(i);
        line.setPosition({0, y});
        widest = std::max(widest, line.naturalTextWidth());
        y += line.height() + m_lineSpacing;
    }
    laid->lines = whole;
    const qsizetype tailStart = cut ? laid->main.lineAt(whole).textStart() : -1;

    if (tailStart >= 0) {
        const QString rest = m_text.mid(tailStart);
        // The rest is laid out on one unbroken line, so the cut can fall at a character instead of
        // at the word where wrapping ended the line.
        QTextLayout probe(rest, m_font);
        probe.setFormats(formatsFrom(tailStart, rest.size()));
        probe.setTextOption(options(m_alignment, QTextOption::NoWrap));
        probe.beginLayout();
        QTextLine whole = probe.createLine();
        whole.setLineWidth(std::numeric_limits<int>::max() / 2);
        probe.endLayout();
        // The ellipsis is measured in the block's font and lies outside the ranges given to the
        // tail, so it is drawn in that font too.
        const double room = width - QFontMetricsF(m_font).horizontalAdvance(ellipsis);
        const int keep = std::max(0, whole.xToCursor(std::max(0.0, room), QTextLine::CursorOnCharacter));

        laid->tail = std::make_unique<QTextLayout>(rest.left(keep) + ellipsis, m_font);
        laid->tail->setFormats(formatsFrom(tailStart, keep));
        laid->tail->setTextOption(options(m_alignment, QTextOption::NoWrap));
        laid->tail->beginLayout();
        QTextLine line = laid->tail->createLine();
        line.setLineWidth(width);
        line.setPosition({0, y});
        laid->tail->endLayout();
        widest = std::max(widest, std::min(width, line.naturalTextWidth()));
        y += line.height() + m_lineSpacing;
        ++laid->lines;
    }
    // The loop adds spacing after the last line as well, which comes off here: 3 lines of 16 with
    // spacing 4 reach 60 and give 56.
    laid->size = {std::min(widest, width), std::max(0.0, y - m_lineSpacing)};
    if (laid->lines == 0)
        laid->size.setHeight(QFontMetricsF(m_font).height());
    return laid;
}

int GlassTextBlock::lineCount(double width) const {
    return layOut(width)->lines;
}

bool GlassTextBlock::isCut(double width) const {
    return layOut(width)->tail != nullptr;
}

QSizeF GlassTextBlock::size(double width) const {
    return layOut(width)->size;
}

double GlassTextBlock::naturalWidth() const {
    // So wide that only breaks in the text itself end a line.
    return layOut(std::numeric_limits<int>::max() / 2)->size.width();
}

void GlassTextBlock::paint(QPainter& painter, QPointF origin, double width) const {
    const std::unique_ptr<Laid> laid = layOut(width);
    painter.save();
    // For the text without a colour of its own; a run's foreground overrides the pen.
    painter.setPen(m_color);
    // The tail is counted in `lines` but is not a line of the main layout, so the loop stops one
    // short. Each line already carries its y from layOut().
    const int shown = laid->tail ? laid->lines - 1 : laid->lines;
    for (int i = 0; i < shown; ++i)
        laid->main.lineAt(i).draw(&painter, origin);
    if (laid->tail)
        laid->tail->draw(&painter, origin);
    painter.restore();
}

} // namespace quiventra
