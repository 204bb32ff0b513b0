#include "App/design/GlassTextEditor.h"

#include "App/design/Appearance.h"
#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassShadowCaster.h"
#include "App/design/GlassTransition.h"
#include "App/design/VexoTheme.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quiventra {

GlassTextEditor::GlassTextEditor(QWidget* parent)
    : QPlainTextEdit(parent), m_transition(new GlassTransition(this, 150)),
      m_halo(new GlassShadowCaster(this)) {
    setFrameShape(QFrame::NoFrame);
    setFont(GlassFonts::sans(TextStyle::body));
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    const int horizontal = static_cast<int>(GlassFieldLook::horizontalPadding);
    const int vertical = static_cast<int>(verticalPadding);
    setViewportMargins(horizontal, vertical, horizontal, vertical);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_fromLook = currentLook();
    refresh();
    connect(&Appearance::shared(), &Appearance::changed, this, &GlassTextEditor::refresh);
    connect(&VexoTheme::shared(), &VexoTheme::trimChanged, this, &GlassTextEditor::refresh);
    connect(m_transition, &GlassTransition::advanced, this, &GlassTextEditor::syncHalo);
    connect(this, &QPlainTextEdit::textChanged, this, &GlassTextEditor::fitHeight);
}

void GlassTextEditor::setLineLimits(int least, int most) {
    m_least = std::max(1, least);
    m_most = std::max(m_least, most);
    // Grown to its text, it needs no bar; past its most lines the text still scrolls with the cursor.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitHeight();
}

void GlassTextEditor::setFixedEditorHeight(int height) {
    m_least = m_most = 0;
    setFixedHeight(height);
}

void GlassTextEditor::setVerbatim() {
    setInputMethodHints(inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

int GlassTextEditor::wrappedLineCount() const {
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
        lines += std::max(1, count);
    }
    return std::max(1, lines);
}

int GlassTextEditor::heightFor(int lines) const {
    return static_cast<int>(std::ceil(lines * QFontMetricsF(font()).lineSpacing() + 2 * verticalPadding));
}

void GlassTextEditor::fitHeight() {
    if (m_least == 0)
        return;
    const int height = heightFor(std::clamp(wrappedLineCount(), m_least, m_most));
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

QSize GlassTextEditor::sizeHint() const {
    const int height =
        m_least == 0 ? this->height() : heightFor(std::clamp(wrappedLineCount(), m_least, m_most));
    return {240, height};
}

QSize GlassTextEditor::minimumSizeHint() const {
    return {80, m_least == 0 ? minimumHeight() : heightFor(m_least)};
}

GlassFieldLook GlassTextEditor::currentLook() const {
    const GlassFieldLook target = GlassFieldLook::resolve(m_focused, GlassEnvironment::current());
    const double t = m_transition->progress();
    if (t >= 1)
        return target;
    GlassFieldLook look = target;
    look.fill = GlassPaint::mix(m_fromLook.fill, target.fill, t);
    look.stroke = GlassPaint::mix(m_fromLook.stroke, target.stroke, t);
    look.strokeWidth = GlassPaint::mix(m_fromLook.strokeWidth, target.strokeWidth, t);
    look.halo = GlassPaint::mix(m_fromLook.halo, target.halo, t);
    return look;
}

void GlassTextEditor::refresh() {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Glass::current(GlassToken::t1));
    colours.setColor(QPalette::PlaceholderText, Glass::current(GlassToken::t4));
    colours.setColor(QPalette::Highlight, Glass::current(GlassToken::accentSoft));
    colours.setColor(QPalette::HighlightedText, Glass::current(GlassToken::t1));
    setPalette(colours);
    syncHalo();
}

void GlassTextEditor::syncHalo() {
    const QColor glow = Glass::current(GlassToken::accentGlow);
    const double strength = glow.alphaF() > 0 ? currentLook().halo.alphaF() / glow.alphaF() : 0;
    m_halo->setShadows({{glow, 0, {}, GlassFieldLook::haloOutset, strength}}, radius);
    update();
}

void GlassTextEditor::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (m_focused)
        return;
    m_fromLook = currentLook();
    m_focused = true;
    m_transition->restart();
    syncHalo();
}

void GlassTextEditor::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (!m_focused)
        return;
    m_fromLook = currentLook();
    m_focused = false;
    m_transition->restart();
    syncHalo();
}

void GlassTextEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

bool GlassTextEditor::event(QEvent* event) {
    // The field's plate goes under the viewport, which paints only the text.
    if (event->type() == QEvent::Paint) {
        const GlassFieldLook look = currentLook();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(GlassPaint::roundedRect(rect(), radius), look.fill);
        GlassPaint::strokeInside(painter, rect(), radius, look.stroke, look.strokeWidth);
    }
    return QPlainTextEdit::event(event);
}

} // namespace quiventra
