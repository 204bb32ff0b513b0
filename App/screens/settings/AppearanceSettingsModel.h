#pragma once

#include "QuiventraKit/tools/TrimColor.h"

#include <QObject>
#include <QString>
#include <optional>

namespace quiventra {

class VexoTheme;

// The rules of the appearance settings: choosing Mono or a preset trim, typing a custom colour as
// hex text and applying it, and what the swatches, the custom row and the preview show. The trim
// itself lives in the theme, which stores it; whoever changes it, this follows.
class AppearanceSettingsModel : public QObject {
    Q_OBJECT

public:
    struct Swatch {
        QString name;
        std::optional<TrimColor> color; // none: Mono
        QString identifier;             // "appearance.trim." + the name in lower case
        QString spokenLabel;            // "Mono, no trim colour" or "Lime trim colour"
    };

    explicit AppearanceSettingsModel(VexoTheme& theme, QObject* parent = nullptr);

    // Mono, then the presets in order.
    static const QList<Swatch>& swatches();

    const std::optional<TrimColor>& trim() const;
    bool isSelected(const Swatch& swatch) const;

    const QString& customHex() const { return m_customHex; }
    void setCustomHex(QString text);
    const std::optional<QString>& customError() const { return m_customError; }
    // The colour the custom row previews as the text is typed; none until it parses.
    std::optional<TrimColor> customPreview() const { return TrimColor::fromHex(m_customHex); }
    // Apply is offered unless the text is blank at its ends (spaces and tabs).
    bool canApply() const;
    // "Reset to Mono" is offered while a trim is set.
    bool canReset() const { return trim().has_value(); }

    // The section came on screen: the field shows a custom colour that is no preset, else nothing.
    void appear();
    // A swatch or "Reset to Mono": the hint goes, the theme takes the colour (or none), and the field
    // shows the custom text for it.
    void choose(const std::optional<TrimColor>& color);
    // The typed colour becomes the trim, normalised in the field; text that is no colour shows the hint.
    void applyCustom();

    // Empty for Mono and for any preset colour, else the trim's hex text.
    static QString customText(const std::optional<TrimColor>& trim);
    // "Mono", or "Trim " and the hex text.
    static QString previewText(const std::optional<TrimColor>& trim);

signals:
    void changed();

private:
    VexoTheme& m_theme;
    QString m_customHex;
    std::optional<QString> m_customError;
};

} // namespace quiventra
