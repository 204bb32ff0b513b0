/*
 * Connects the two shared change signals to the widget's update(), with the widget as context
 * object, so Qt drops both connections when it is destroyed.
 */
#include "App/design/GlassRepaint.h"

#include "App/design/Appearance.h"
#include "App/design/VexoTheme.h"

#include <QWidget>

namespace quiventra {

void repaintOnGlassChanges(QWidget* widget) {
    const auto repaint = [widget] {
        widget->update();
    };
    QObject::connect(&Appearance::shared(), &Appearance::changed, widget, repaint);
    QObject::connect(&VexoTheme::shared(), &VexoTheme::trimChanged, widget, repaint);
}

} // namespace quiventra
