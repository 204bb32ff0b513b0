#pragma once

#include "App/design/GlassSection.h"

#include <QList>

class QGridLayout;

namespace quiventra {

class AppearanceSettingsModel;
class GlassButton;
class GlassField;
class GlassSymbolLabel;
class TrimPreviewDot;
class TrimPreviewPill;
class TrimSwatch;
class VexoTheme;

// The Appearance tab's one section: the trim swatches (Mono and the six presets), a custom colour
// typed as hex text with its live preview, the hint when the text is no colour, and the accent
// preview with "Reset to Mono". Everything follows the theme's trim, wherever it was changed.
class AppearanceSettingsSection : public GlassSection {
    Q_OBJECT

public:
    static constexpr int columnMinimum = 64, columnMaximum = 96, columnSpacing = 10, rowSpacing = 12;
    static constexpr int gridInset = 4, customSpacing = 10, fieldMaximumWidth = 120;

    explicit AppearanceSettingsSection(VexoTheme& theme, QWidget* parent = nullptr);

    AppearanceSettingsModel& model() const { return *m_model; }
    const QList<TrimSwatch*>& swatches() const { return m_swatches; }
    // How many swatch columns fit a width.
    static int columnCount(int width);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void placeSwatches(int columns);

    AppearanceSettingsModel* m_model;
    QWidget* m_grid;
    QGridLayout* m_gridLayout;
    int m_columns = 0;
    QList<TrimSwatch*> m_swatches;
    TrimPreviewDot* m_dot;
    GlassField* m_field;
    GlassButton* m_apply;
    GlassSymbolLabel* m_error;
    TrimPreviewPill* m_preview;
    GlassButton* m_reset;
};

} // namespace quiventra
