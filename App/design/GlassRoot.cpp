/*
 * Sets the base font of a root widget once, and writes its tint colours into the palette at once
 * and again on each appearance or trim change.
 */
#include "App/design/GlassRoot.h"

#include "App/design/Appearance.h"
#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/VexoTheme.h"

#include <QWidget>

namespace quiventra {

namespace {

void applyTint(QWidget* root) {
    const QColor tint = Glass::current(GlassToken::accentText);
    // Starts from the root's present palette, so the colour roles not set below keep their values.
    QPalette colours = root->palette();
    colours.setColor(QPalette::Highlight, tint);
    colours.setColor(QPalette::Link, tint);
    colours.setColor(QPalette::HighlightedText, Glass::current(GlassToken::onAccent));
    root->setPalette(colours);
}

} // namespace

void GlassRoot::apply(QWidget* root) {
    root->setFont(GlassFonts::sans(TextStyle::body));
    applyTint(root);
    QObject::connect(&Appearance::shared(), &Appearance::changed, root, [root] { applyTint(root); });
    QObject::connect(&VexoTheme::shared(), &VexoTheme::trimChanged, root, [root] { applyTint(root); });
}

} // namespace quiventra
