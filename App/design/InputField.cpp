/*
 * Stacks a caption over a field as a layout; both widgets get their parent once the layout is set
 * on one.
 */
#include "App/design/InputField.h"

#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"

namespace quiventra {

InputField::InputField(const QString& label, GlassField* field)
    : m_caption(
          new GlassText(label, GlassFonts::mono(TextStyle::caption, FontWeight::medium), GlassToken::t3)),
      m_field(field) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
    // The extra row indents the caption alone; the field keeps the full width.
    auto* captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(captionIndent, 0, 0, 0);
    captionRow->addWidget(m_caption);
    addLayout(captionRow);
    addWidget(m_field);
}

// A layout can't be hidden itself, so both widgets are.
void InputField::setVisible(bool visible) {
    m_caption->setVisible(visible);
    m_field->setVisible(visible);
}

} // namespace quiventra
