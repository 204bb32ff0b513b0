#pragma once

#include "App/design/GlassSection.h"

#include <optional>

namespace quiventra {

class GlassSymbolLabel;

// The section a settings pane shows the failure of its last action in, only while there is one: a
// label of the error text with a warning symbol in the danger colour, named by `identifier`.
class ErrorSection : public GlassSection {
    Q_OBJECT

public:
    explicit ErrorSection(const QString& identifier, QWidget* parent = nullptr);

    // Shows the text, or hides the section without one.
    void setError(const std::optional<QString>& text);
    GlassSymbolLabel* label() const { return m_label; }

private:
    GlassSymbolLabel* m_label;
};

} // namespace quiventra
