#pragma once

#include "App/design/GlassToken.h"
#include "App/design/TextRun.h"

#include <QFont>
#include <QWidget>

namespace quiventra {

class GlassTextBlock;

// A text in one font and token colour that wraps to its width (its height follows), at most
// `maxLines` lines. Read by a screen reader as its text.
class GlassText : public QWidget {
    Q_OBJECT

public:
    GlassText(const QString& text, const QFont& font, GlassToken color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // Pieces with fonts or colours of their own; text() is their texts joined.
    void setRuns(const TextRuns& runs);
    void setColor(GlassToken color);
    void setAlignment(Qt::Alignment alignment);
    // 0: as many lines as it needs.
    void setMaxLines(int lines);
    void setLineSpacing(double spacing);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlassTextBlock block() const;
    void changed();

    QString m_text;
    TextRuns m_runs; // empty: the text in one font and colour
    GlassToken m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_maxLines = 0;
    double m_lineSpacing = 0;
};

} // namespace quiventra
