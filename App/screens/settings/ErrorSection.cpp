/*
 * Turns an optional error text into a section that shows or hides itself.
 */
#include "App/screens/settings/ErrorSection.h"

#include "App/design/GlassSymbolLabel.h"

namespace quiventra {

ErrorSection::ErrorSection(const QString& identifier, QWidget* parent)
    : GlassSection(QString(), parent),
      m_label(new GlassSymbolLabel(QString(), QStringLiteral("exclamationmark.triangle.fill"),
                                   GlassToken::dangerText)) {
    m_label->setObjectName(identifier);
    addRow(m_label);
    // Starts hidden, so a pane that has not called setError() yet shows no bare warning symbol.
    hide();
}

void ErrorSection::setError(const std::optional<QString>& text) {
    m_label->setText(text.value_or(QString()));
    setVisible(text.has_value());
}

} // namespace quiventra
