/*
 * Prepares secrets for display by splitting them into grapheme clusters and putting zero-width
 * spaces between them, with or without colours.
 */
#include "App/design/PasswordText.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GraphemeClusters.h"

namespace quiventra {

TextRuns PasswordText::colorized(const QString& secret, TextStyle style,
                                 const GlassEnvironment& environment) {
    const QColor accentText = Glass::color(GlassToken::accentText, environment);
    const QColor symbols = Glass::color(GlassToken::t4, environment);
    const QFont digits = GlassFonts::mono(style, FontWeight::semibold);
    TextRuns runs;
    for (const QString& character : GraphemeClusters::split(secret)) {
        TextRun run{character + zeroWidthSpace, std::nullopt, std::nullopt};
        const char32_t base = GraphemeClusters::base(character);
        // The cluster's base character decides for all of it, and numbers are tested first: "a1-"
        // gives a plain run, an accented semibold one and one in t4.
        if (QChar::isNumber(base)) {
            run.color = accentText;
            run.font = digits;
        } else if (!QChar::isLetter(base)) {
            run.color = symbols;
        }
        runs.append(run);
    }
    return runs;
}

QString PasswordText::breakable(const QString& text) {
    return GraphemeClusters::split(text).join(zeroWidthSpace);
}

} // namespace quiventra
