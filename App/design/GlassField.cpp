/*
 * Dresses a QLineEdit in glass: the chrome object paints the plate and keeps the focus fade, while
 * QLineEdit still draws the text over it. Focus events go to QLineEdit first and then to the
 * chrome, which fades towards the new look. Painting runs from plate to text to the placeholder
 * that QLineEdit leaves out.
 */
#include "App/design/GlassField.h"

#include "App/design/GlassFieldChrome.h"
#include "App/design/GlassFonts.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace quiventra {

namespace {

// QLineEdit keeps one pixel of its own on each side of the text.
constexpr int lineEditMargin = 1;
// And two beside its text line, where it draws the placeholder.
constexpr int placeholderMargin = 2;

} // namespace

GlassField::GlassField(double radius, QWidget* parent)
    : QLineEdit(parent), m_chrome(new GlassFieldChrome(this, radius)) {
    setFrame(false);
    setFont(GlassFonts::sans(TextStyle::body));
    // QLineEdit adds its own pixel to the text margin, so 12 - 1 = 11 here puts the text 12 from
    // the edge.
    const int padding = static_cast<int>(GlassFieldLook::horizontalPadding) - lineEditMargin;
    setTextMargins(padding, 0, padding, 0);
}

void GlassField::setVerbatim() {
    // The new hints are added to those already set, so hints a caller gave earlier survive.
    setInputMethodHints(inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

bool GlassField::isFocusedLook() const {
    return m_chrome->isFocused();
}

bool GlassField::centresPlaceholder() const {
    return (alignment() & Qt::AlignHCenter) && text().isEmpty() && !placeholderText().isEmpty();
}

GlassFieldLook GlassField::currentLook() const {
    return m_chrome->currentLook();
}

void GlassField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    m_chrome->setFocused(true);
}

void GlassField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_chrome->setFocused(false);
}

QSize GlassField::sizeHint() const {
    // The width stays QLineEdit's; only the height is raised, so a larger font can still make the
    // field taller than 32.
    const QSize base = QLineEdit::sizeHint();
    return {base.width(), std::max(base.height(), static_cast<int>(GlassFieldLook::minimumHeight))};
}

QSize GlassField::minimumSizeHint() const {
    const QSize base = QLineEdit::minimumSizeHint();
    return {base.width(), std::max(base.height(), static_cast<int>(GlassFieldLook::minimumHeight))};
}

void GlassField::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before QLineEdit opens its own, since a widget takes
        // only one active painter at a time. The plate must come first or it would cover the text.
        QPainter painter(this);
        m_chrome->paintPlate(painter);
    }
    QLineEdit::paintEvent(event);
    paintFocusedPlaceholder();
}

// The placeholder where QLineEdit would have drawn it, in its line, font and colour.
void GlassField::paintFocusedPlaceholder() {
    // Without focus QLineEdit draws the placeholder itself, and a second drawing on top would
    // thicken its letters.
    if (!centresPlaceholder() || !hasFocus())
        return;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    const QFontMetrics metrics = fontMetrics();
    // Centres one line of text vertically, the added 1 rounding an odd remainder up: contents 32
    // high with a 17 high font give (32 - 17 + 1) / 2 = 8.
    const QRect line(contents.x() + placeholderMargin,
                     contents.y() + (contents.height() - metrics.height() + 1) / 2,
                     contents.width() - 2 * placeholderMargin, metrics.height());
    QPainter painter(this);
    painter.setClipRect(contents);
    painter.setPen(palette().placeholderText().color());
    painter.drawText(line, Qt::AlignCenter,
                     metrics.elidedText(placeholderText(), Qt::ElideRight, line.width()));
}

} // namespace quiventra
