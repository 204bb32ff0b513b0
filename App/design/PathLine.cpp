#include "App/design/PathLine.h"

#include "App/design/Appearance.h"
#include "App/design/Glass.h"
#include "App/design/VexoTheme.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionFrame>

namespace quiventra {

namespace {

// QLineEdit keeps two pixels of its own on each side of its text line.
constexpr int lineEditMargin = 2;

} // namespace

PathLine::PathLine(const QString& path, const QFont& font, GlassToken color, QWidget* parent)
    : QLineEdit(parent), m_path(path), m_color(color) {
    setReadOnly(true);
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);
    setFont(font);
    // Its text starts where the texts above and below it do, not after QLineEdit's own margin.
    setTextMargins(-lineEditMargin, 0, 0, 0);
    setAccessibleDescription(path);
    applyColor();
    connect(&Appearance::shared(), &Appearance::changed, this, &PathLine::applyColor);
    connect(&VexoTheme::shared(), &VexoTheme::trimChanged, this, &PathLine::applyColor);
    showElided();
}

void PathLine::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    if (!hasFocus())
        showElided();
}

void PathLine::focusInEvent(QFocusEvent* event) {
    setText(m_path);
    QLineEdit::focusInEvent(event);
}

void PathLine::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Its context menu, opened on the whole path, copies from it.
    if (event->reason() != Qt::PopupFocusReason)
        showElided();
}

// Within the room the line edit gives its text.
void PathLine::showElided() {
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    const QRect room =
        style()->subElementRect(QStyle::SE_LineEditContents, &frame, this).marginsRemoved(textMargins());
    setText(QFontMetricsF(font()).elidedText(m_path, Qt::ElideMiddle, room.width() - 2 * lineEditMargin));
    setCursorPosition(0);
}

void PathLine::applyColor() {
    QPalette colors = Glass::selectableText(palette(), m_color);
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
}

} // namespace quiventra
