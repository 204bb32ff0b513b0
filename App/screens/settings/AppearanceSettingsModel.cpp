/*
 * Keeps the state of the custom colour field, its text and its error hint, while the trim itself
 * is read from and written to the theme. Edits, swatch choices and theme changes all end in the
 * one `changed` signal, after which a view reads everything again. Typed text reaches the theme
 * only through applyCustom(), so a half-typed colour can be previewed without being set.
 */
#include "App/screens/settings/AppearanceSettingsModel.h"

#include "App/design/VexoTheme.h"
#include "App/model/TextTrim.h"

namespace quiventra {

AppearanceSettingsModel::AppearanceSettingsModel(VexoTheme& theme, QObject* parent)
    : QObject(parent), m_theme(theme) {
    connect(&theme, &VexoTheme::trimChanged, this, &AppearanceSettingsModel::changed);
}

const QList<AppearanceSettingsModel::Swatch>& AppearanceSettingsModel::swatches() {
    static const QList<Swatch> all = [] {
        QList<Swatch> list{{QStringLiteral("Mono"), std::nullopt, QStringLiteral("appearance.trim.mono"),
                            QStringLiteral("Mono, no trim colour")}};
        for (const auto& [name, hex] : TrimColor::presets())
            list.append({name, TrimColor::fromHex(hex), QStringLiteral("appearance.trim.") + name.toLower(),
                         name + QStringLiteral(" trim colour")});
        return list;
    }();
    return all;
}

const std::optional<TrimColor>& AppearanceSettingsModel::trim() const {
    return m_theme.trim();
}

// Compares optionals: Mono matches when no trim is set, and a custom colour that equals no preset
// selects no swatch.
bool AppearanceSettingsModel::isSelected(const Swatch& swatch) const {
    return trim() == swatch.color;
}

void AppearanceSettingsModel::setCustomHex(QString text) {
    if (text == m_customHex)
        return;
    m_customHex = std::move(text);
    emit changed();
}

// Blank text is all this rules out; text that is no colour can still be applied, which is how the
// hint comes up.
bool AppearanceSettingsModel::canApply() const {
    return !TextTrim::spacesAndTabs(m_customHex).isEmpty();
}

void AppearanceSettingsModel::appear() {
    m_customHex = customText(trim());
    emit changed();
}

void AppearanceSettingsModel::choose(const std::optional<TrimColor>& color) {
    m_customError.reset();
    m_customHex = customText(color);
    // Field and hint are settled and announced before the theme is touched, so picking the colour
    // already set still clears them.
    emit changed();
    m_theme.setTrim(color);
}

void AppearanceSettingsModel::applyCustom() {
    const std::optional<TrimColor> color = TrimColor::fromHex(m_customHex);
    if (!color) {
        // The trim and the typed text stay as they are, so the text can be corrected. Further
        // typing leaves the hint up until a colour is applied or chosen.
        m_customError = TrimColor::hexHint();
        emit changed();
        return;
    }
    m_customError.reset();
    m_theme.setTrim(color);
    m_customHex = color->hex();
    emit changed();
}

QString AppearanceSettingsModel::customText(const std::optional<TrimColor>& trim) {
    if (!trim)
        return QString();
    const QString hex = trim->hex();
    // A preset is already shown by its selected swatch, so its hex text is kept out of the field.
    for (const auto& preset : TrimColor::presets())
        if (preset.second == hex)
            return QString();
    return hex;
}

QString AppearanceSettingsModel::previewText(const std::optional<TrimColor>& trim) {
    return trim ? QStringLiteral("Trim ") + trim->hex() : QStringLiteral("Mono");
}

} // namespace quiventra
