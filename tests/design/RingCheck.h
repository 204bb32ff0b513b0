#pragma once

#include "App/design/ColorScheme.h"

#include <QString>
#include <string>

class QImage;
class QWidget;

namespace quiventra::test {

// Which sides of a control show its focus ring in a picture of its window: the ring's accent colour
// just outside the middle of each side, where a whole ring passes.
struct RingSides {
    bool top = false, bottom = false, left = false, right = false;

    bool whole() const { return top && bottom && left && right; }
    std::string describe() const;
};

RingSides ringSides(const QImage& picture, ColorScheme scheme, const QWidget& window, const QWidget& control);

// Gives `control`, in its active window, the focus from the keyboard as a user does: Shift+Tab away
// from it and Tab back.
void tabTo(QWidget* control);

// Checks, in both schemes, that the control with the keyboard's focus shows its whole ring in a
// render of its window, and saves the control with its surroundings to the gallery as
// <name>-dark.png and <name>-light.png.
void expectWholeRing(QWidget* control, const QString& name);
// The same for a text field given the focus from the keyboard: the accent edge every field shows
// with the focus, just inside the middle of each side.
void expectWholeFieldEdge(QWidget* field, const QString& name);

} // namespace quiventra::test
