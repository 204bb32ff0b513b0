/*
 * Keeps a plain-text editor as tall as its text: each text change or resize counts the wrapped
 * lines, clamps the count to the line limits and fixes the widget's height from it. A least count
 * of 0 turns this off, and the height set by setFixedEditorHeight() stays. Focus changes go to the
 * chrome, whose plate is painted before the base class handles the paint event.
 */
#include "App/design/GlassTextEditor.h"

#include "App/design/GlassFieldChrome.h"
#include "App/design/GlassFieldLook.h"
#include "App/design/GlassFonts.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quiventra {

GlassTextEditor::GlassTextEditor(QWidget* parent)
    : QPlainTextEdit(parent), m_chrome(new GlassFieldChrome(this, radius)) {
    setFrameShape(QFrame::NoFrame);
    setFont(GlassFonts::sans(TextStyle::body));
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // With no margin of its own, the document adds nothing to the viewport margins below, and
    // heightFor() can count just the vertical padding.
    document()->setDocumentMargin(0);
    const int horizontal = static_cast<int>(GlassFieldLook::horizontalPadding);
    const int vertical = static_cast<int>(verticalPadding);
    setViewportMargins(horizontal, vertical, horizontal, vertical);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &GlassTextEditor::fitHeight);
}

void GlassTextEditor::setLineLimits(int least, int most) {
    // Limits are raised where needed, so that std::clamp() gets an ordered pair and 0 stays free
    // to mean no limits: (0, 0) becomes 1 and 1, (3, 2) becomes 3 and 3.
    m_least = std::max(1, least);
    m_most = std::max(m_least, most);
    // Grown to its text, it needs no bar; past its most lines the text still scrolls with the cursor.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitHeight();
}

void GlassTextEditor::setFixedEditorHeight(int height) {
    // A least count of 0 makes fitHeight() return early, so later text changes leave this height
    // alone.
    m_least = m_most = 0;
    setFixedHeight(height);
}

void GlassTextEditor::setVerbatim() {
    setInputMethodHints(inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

int GlassTextEditor::wrappedLineCount() const {
    // At least 1, so a viewport that has no width yet still gives the lines a positive one.
    const double width = std::max(1, viewport()->width() - 1);
    int lines = 0;
    const QStringList paragraphs = toPlainText().split(QChar(u'\n'));
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++count;
        }
        layout.endLayout();
        // An empty paragraph still takes a line: "a", a blank line and "b" count as 3.
        lines += std::max(1, count);
    }
    return std::max(1, lines);
}

int GlassTextEditor::heightFor(int lines) const {
    // Rounded up so the last line isn't clipped: 3 lines of 17.5 with 7 of padding above and below
    // make 66.5, so 67.
    return static_cast<int>(std::ceil(lines * QFontMetricsF(font()).lineSpacing() + 2 * verticalPadding));
}

void GlassTextEditor::fitHeight() {
    if (m_least == 0)
        return;
    const int height = heightFor(std::clamp(wrappedLineCount(), m_least, m_most));
    // setFixedHeight() leads to a resize event and back here; the comparison ends that round once
    // the height fits. The second test catches an editor that already has the right height but
    // isn't fixed to it yet.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

QSize GlassTextEditor::sizeHint() const {
    // Without limits the hint repeats the current height, so a layout has no reason to change it.
    const int height =
        m_least == 0 ? this->height() : heightFor(std::clamp(wrappedLineCount(), m_least, m_most));
    return {240, height};
}

QSize GlassTextEditor::minimumSizeHint() const {
    return {80, m_least == 0 ? minimumHeight() : heightFor(m_least)};
}

bool GlassTextEditor::isFocusedLook() const {
    return m_chrome->isFocused();
}

void GlassTextEditor::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    m_chrome->setFocused(true);
}

void GlassTextEditor::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    m_chrome->setFocused(false);
}

void GlassTextEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

bool GlassTextEditor::event(QEvent* event) {
    // The field's plate goes under the viewport, which paints only the text.
    if (event->type() == QEvent::Paint) {
        // This painter ends with the block, before the base class runs: Qt allows one active
        // painter on a widget at a time.
        QPainter painter(this);
        m_chrome->paintPlate(painter);
    }
    return QPlainTextEdit::event(event);
}

} // namespace quiventra
