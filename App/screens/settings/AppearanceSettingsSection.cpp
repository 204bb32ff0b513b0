/*
 * Builds the swatch grid, the custom colour row, the error row and the preview row, and wires them
 * to a model that the section owns. User input goes to the model, the model emits `changed`, and
 * refresh() copies its whole state back into the widgets; the click handlers change no widget
 * directly. The swatch grid is the exception: its column count depends on width alone and is
 * worked out again when the grid is resized.
 */
#include "App/screens/settings/AppearanceSettingsSection.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassSymbolLabel.h"
#include "App/design/GlassText.h"
#include "App/screens/settings/AppearanceSettingsModel.h"
#include "App/screens/settings/TrimPreviewDot.h"
#include "App/screens/settings/TrimPreviewPill.h"
#include "App/screens/settings/TrimSwatch.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>

namespace quiventra {

// Members are initialised in the order the header declares them, so m_grid must stay declared
// before m_gridLayout, which is constructed on it.
AppearanceSettingsSection::AppearanceSettingsSection(VexoTheme& theme, QWidget* parent)
    : GlassSection(QStringLiteral("Appearance"), parent), m_model(new AppearanceSettingsModel(theme, this)),
      m_grid(new QWidget), m_gridLayout(new QGridLayout(m_grid)), m_dot(new TrimPreviewDot),
      m_field(new GlassField(8)),
      m_apply(new GlassButton(QStringLiteral("Apply"), GlassButton::Kind::secondary, true)),
      m_error(new GlassSymbolLabel(QString(), QStringLiteral("exclamationmark.triangle.fill"),
                                   GlassToken::dangerText, TextStyle::footnote)),
      m_preview(new TrimPreviewPill),
      m_reset(new GlassButton(QStringLiteral("Reset to Mono"), GlassButton::Kind::ghost, true)) {
    m_gridLayout->setContentsMargins(0, gridInset, 0, gridInset);
    m_gridLayout->setHorizontalSpacing(columnSpacing);
    m_gridLayout->setVerticalSpacing(rowSpacing);
    m_gridLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (const AppearanceSettingsModel::Swatch& each : AppearanceSettingsModel::swatches()) {
        auto* swatch = new TrimSwatch(each.name, each.color, m_grid);
        swatch->setObjectName(each.identifier);
        swatch->setAccessibleName(each.spokenLabel);
        swatch->setMinimumWidth(columnMinimum);
        swatch->setMaximumWidth(columnMaximum);
        // The colour is copied into the lambda because the click comes long after the loop
        // variable is gone.
        connect(swatch, &QAbstractButton::clicked, this,
                [this, color = each.color] { m_model->choose(color); });
        m_swatches.append(swatch);
    }
    m_grid->installEventFilter(this);
    // No width is known yet, so the swatches start in a single column; the first resize of the
    // grid sets the real count.
    placeSwatches(columnCount(0));
    addRow(m_grid);

    auto* custom = new QWidget;
    auto* customRow = new QHBoxLayout(custom);
    customRow->setContentsMargins(0, 0, 0, 0);
    customRow->setSpacing(customSpacing);
    customRow->addWidget(m_dot);
    customRow->addWidget(
        new GlassText(QStringLiteral("Custom"), GlassFonts::sans(TextStyle::body), GlassToken::t1), 0,
        Qt::AlignVCenter);
    customRow->addStretch(1);
    m_field->setObjectName(QStringLiteral("appearance.customHex"));
    m_field->setAccessibleName(QStringLiteral("Custom colour"));
    m_field->setPlaceholderText(QStringLiteral("#2563eb"));
    m_field->setFont(GlassFonts::mono(TextStyle::body));
    m_field->setAlignment(Qt::AlignRight);
    m_field->setMaximumWidth(fieldMaximumWidth);
    m_field->setVerbatim();
    customRow->addWidget(m_field);
    m_apply->setObjectName(QStringLiteral("appearance.applyCustom"));
    customRow->addWidget(m_apply);
    addRow(custom);

    m_error->setObjectName(QStringLiteral("appearance.customError"));
    addRow(m_error);

    auto* previewRow = new QWidget;
    auto* previewLayout = new QHBoxLayout(previewRow);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_preview->setObjectName(QStringLiteral("appearance.preview"));
    previewLayout->addWidget(m_preview);
    previewLayout->addStretch(1);
    m_reset->setObjectName(QStringLiteral("appearance.reset"));
    previewLayout->addWidget(m_reset);
    addRow(previewRow);

    setFooter(
        new GlassText(QStringLiteral("Quiventra is black, white and grey. A trim colour replaces the white "
                                     "accent on buttons, switches, the selected row and the one-time-code "
                                     "ring. It is saved on this device only."),
                      GlassFonts::sans(TextStyle::footnote), GlassToken::t3));

    // textEdited fires for the user's typing but not for setText(), so refresh() can write the
    // field without calling back into the model.
    connect(m_field, &QLineEdit::textEdited, m_model, &AppearanceSettingsModel::setCustomHex);
    // Return does not depend on the Apply button being enabled; applyCustom() parses the text
    // itself and shows the hint if that fails.
    connect(m_field, &QLineEdit::returnPressed, m_model, &AppearanceSettingsModel::applyCustom);
    connect(m_apply, &QAbstractButton::clicked, m_model, &AppearanceSettingsModel::applyCustom);
    connect(m_reset, &QAbstractButton::clicked, this, [this] { m_model->choose(std::nullopt); });
    connect(m_model, &AppearanceSettingsModel::changed, this, &AppearanceSettingsSection::refresh);
    // Must come after the connection to refresh(): the signal it emits is what fills the widgets
    // for the first time.
    m_model->appear();
}

int AppearanceSettingsSection::columnCount(int width) {
    // n columns take n * 64 + (n - 1) * 10, so adding one spacing to the width lets it be divided
    // by 74. A width of 360 gives 370 / 74 = 5, while 359 gives 4. A width of 0 gives 0, raised to
    // 1 because placeSwatches() divides by the result.
    return std::max(1, (width + columnSpacing) / (columnMinimum + columnSpacing));
}

void AppearanceSettingsSection::placeSwatches(int columns) {
    // Placing swatches can change the grid's height and so cause another resize; stopping at an
    // unchanged count ends that cycle. m_columns starts at 0, so the first call gets through.
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Removing a widget from the layout neither deletes nor hides it; it stays a child of m_grid
    // until it is added again below.
    for (TrimSwatch* swatch : m_swatches)
        m_gridLayout->removeWidget(swatch);
    // Fills row by row: with 4 columns, swatch 6 lands in row 1, column 2.
    for (qsizetype i = 0; i < m_swatches.size(); ++i)
        m_gridLayout->addWidget(m_swatches[i], int(i / columns), int(i % columns));
}

bool AppearanceSettingsSection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::Resize)
        placeSwatches(columnCount(m_grid->width()));
    // The resize is only observed, not consumed, so the grid still handles it.
    return GlassSection::eventFilter(watched, event);
}

void AppearanceSettingsSection::showEvent(QShowEvent* event) {
    GlassSection::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window;
    // skipping them keeps half-typed text in the field.
    if (!event->spontaneous())
        m_model->appear();
}

void AppearanceSettingsSection::refresh() {
    // The widgets were appended in the order of swatches(), so one index serves both lists.
    for (qsizetype i = 0; i < m_swatches.size(); ++i)
        m_swatches[i]->setSelected(m_model->isSelected(AppearanceSettingsModel::swatches()[i]));
    // setText() moves the cursor to the end and drops the undo history, so it is skipped when the
    // text already matches, as it does after each keystroke.
    if (m_field->text() != m_model->customHex())
        m_field->setText(m_model->customHex());
    m_dot->setColor(m_model->customPreview());
    m_apply->setEnabled(m_model->canApply());
    m_error->setText(m_model->customError().value_or(QString()));
    setRowVisible(m_error, m_model->customError().has_value());
    m_preview->setText(AppearanceSettingsModel::previewText(m_model->trim()));
    m_reset->setEnabled(m_model->canReset());
}

} // namespace quiventra
