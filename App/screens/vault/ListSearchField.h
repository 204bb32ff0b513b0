#pragma once

#include "App/design/GlassField.h"

namespace quiventra {

class SymbolButton;
class GlassTitleLabel;
class SymbolView;

// The item list's search box: a glass field with a magnifying glass before the text and, at its end,
// a button that clears the text while there is any, else the Find shortcut as a hint.
class ListSearchField : public GlassField {
    Q_OBJECT

public:
    static constexpr double fieldHeight = 32, horizontalPadding = 10, spacing = 8, symbolSize = 12;

    explicit ListSearchField(QWidget* parent = nullptr);

    SymbolButton* clearButton() const { return m_clear; }
    GlassTitleLabel* shortcutHint() const { return m_hint; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeAccessories();

    SymbolView* m_symbol;
    SymbolButton* m_clear;
    GlassTitleLabel* m_hint;
};

} // namespace quiventra
