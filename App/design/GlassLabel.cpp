/*
 * Keeps a text label's palette in step with its token colour. Construction, setColor() and the
 * appearance and trim signals all go through applyColor(), because a palette holds finished
 * colours and has to be set again when a token's colour changes.
 */
#include "App/design/GlassLabel.h"

#include "App/design/Appearance.h"
#include "App/design/Glass.h"
#include "App/design/VexoTheme.h"

namespace quiventra {

GlassLabel::GlassLabel(const QString& text, const QFont& font, GlassToken color, QWidget* parent)
    : QLabel(text, parent), m_color(color) {
    // QLabel otherwise guesses the format, and a value that looks like markup would be shown as
    // rich text.
    setTextFormat(Qt::PlainText);
    setFont(font);
    applyColor();
    connect(&Appearance::shared(), &Appearance::changed, this, &GlassLabel::applyColor);
    connect(&VexoTheme::shared(), &VexoTheme::trimChanged, this, &GlassLabel::applyColor);
}

void GlassLabel::setSelectable(bool selectable) {
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                       : Qt::NoTextInteraction);
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void GlassLabel::setColor(GlassToken color) {
    m_color = color;
    applyColor();
}

void GlassLabel::applyColor() {
    setPalette(Glass::selectableText(palette(), m_color));
}

} // namespace quiventra
