#pragma once

#include "App/design/TextRun.h"

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QTextLayout>
#include <memory>

class QPainter;

namespace quiventra {

// A block of text laid out to a width: wrapped at word boundaries (and anywhere inside a word too
// long for a line), at most `maxLines` lines, the last one cut with an ellipsis when text is left
// over. Runs may carry their own colour and font. The glass widgets paint their texts with it.
class GlassTextBlock {
public:
    GlassTextBlock(const QString& text, const QFont& font, const QColor& color);
    GlassTextBlock(const TextRuns& runs, const QFont& font, const QColor& color);

    GlassTextBlock& setAlignment(Qt::Alignment alignment);
    // 0: as many lines as the text needs.
    GlassTextBlock& setMaxLines(int lines);
    // Extra space between two lines, in points.
    GlassTextBlock& setLineSpacing(double spacing);

    const QString& text() const { return m_text; }
    // The lines the text takes at this width, after the line limit.
    int lineCount(double width) const;
    // Whether the line limit cut text off at this width.
    bool isCut(double width) const;
    // The laid-out size: the widest line (at most `width`) by the height of the shown lines.
    QSizeF size(double width) const;
    // The width the text takes on one line.
    double naturalWidth() const;
    // Paints the block with its top-left corner at `origin`, aligned within `width`.
    void paint(QPainter& painter, QPointF origin, double width) const;

private:
    struct Laid;
    std::unique_ptr<Laid> layOut(double width) const;
    QList<QTextLayout::FormatRange> formatsFrom(qsizetype start, qsizetype length) const;

    QString m_text;
    QFont m_font;
    QColor m_color;
    QList<QTextLayout::FormatRange> m_formats;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_maxLines = 0;
    double m_lineSpacing = 0;
};

} // namespace quiventra
