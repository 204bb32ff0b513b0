/*
 * Tells from a rendered picture whether a control shows its focus mark on all four sides, by
 * comparing one pixel beside the middle of each side with the accent colour. The public checks
 * first move the focus by keyboard with tabTo, then render the window in both schemes, test the
 * sides and save a cut-out. Ring and field edge share this path and differ in the distance of the
 * pixel from the control's bounds.
 */
#include "tests/design/RingCheck.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "tests/design/GlassTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace quiventra::test {

// Gives for example "top shown bottom missing left shown right shown ", so that a failed check
// names the side.
std::string RingSides::describe() const {
    std::string shown;
    for (const auto& [side, name] :
         {std::pair{top, "top"}, {bottom, "bottom"}, {left, "left"}, {right, "right"}})
        shown += std::string(name) + (side ? " shown " : " missing ");
    return shown;
}

namespace {

// Which sides show the accent `out` points outside the control's bounds (inside for a negative one).
RingSides accentSides(const QImage& picture, ColorScheme scheme, const QWidget& window,
                      const QWidget& control, double out) {
    // Set before the accent is looked up, since Glass::current answers for the appearance in
    // force, and the accent must be that of the picture's scheme.
    const ScopedAppearance appearance(scheme);
    const QColor accent = Glass::current(GlassToken::accent);
    // The picture shows the whole window, so the control's bounds are moved into the window's
    // coordinates.
    const QRectF shape(QPointF(control.mapTo(&window, QPoint())), QSizeF(control.size()));
    const QPointF middle = shape.center();
    // Near it: a neighbouring panel's shadow may fall over the control and its ring, a little darker.
    const auto accentAt = [&](QPointF point) {
        return colorsNear(pixelAt(picture, point), accent, 32);
    };
    // The order must follow the fields of RingSides: top, bottom, left, right. With `out` at -0.5
    // the top pixel is read at top + 0.5, within the first row inside the control.
    return {accentAt({middle.x(), shape.top() - out}), accentAt({middle.x(), shape.bottom() + out}),
            accentAt({shape.left() - out, middle.y()}), accentAt({shape.right() + out, middle.y()})};
}

// Checks the sides in both schemes and saves the control with its surroundings to the gallery.
void expectWholeMark(QWidget* control, const QString& name, double out) {
    QWidget& window = *control->window();
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const QImage picture = Gallery::render(window, scheme);
        const RingSides sides = accentSides(picture, scheme, window, *control, out);
        EXPECT_TRUE(sides.whole()) << sides.describe();
        // Adds 24 at the sides and 16 above and below, clipped to the window so that the copy does
        // not reach beyond the picture.
        const QRect around = QRect(control->mapTo(&window, QPoint()), control->size())
                                 .marginsAdded({24, 16, 24, 16})
                                 .intersected(window.rect());
        Gallery::save(picture.copy(around), name + (scheme == ColorScheme::dark ? "-dark" : "-light"));
    }
}

} // namespace

RingSides ringSides(const QImage& picture, ColorScheme scheme, const QWidget& window,
                    const QWidget& control) {
    // The gap plus half the width lands on the middle line of the ring's stroke, away from its
    // softened edges.
    return accentSides(picture, scheme, window, control, GlassFocusRing::gap + GlassFocusRing::width / 2);
}

void tabTo(QWidget* control) {
    QWidget* window = control->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // setFocus() alone does not count as focus from the keyboard. It just gives the key presses a
    // place to start from.
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Backtab);
    // Tab goes to the widget that took the focus from Shift+Tab, not to `control`, which no longer
    // has it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control)
        << control->objectName().toStdString() << ", not "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
}

void expectWholeRing(QWidget* control, const QString& name) {
    ASSERT_TRUE(control);
    SCOPED_TRACE(name.toStdString());
    tabTo(control);
    // of() may give null for a control without a ring, so it is checked before isShown() is asked.
    ASSERT_TRUE(GlassFocusRing::of(control) && GlassFocusRing::of(control)->isShown());
    expectWholeMark(control, name, GlassFocusRing::gap + GlassFocusRing::width / 2);
}

void expectWholeFieldEdge(QWidget* field, const QString& name) {
    ASSERT_TRUE(field);
    SCOPED_TRACE(name.toStdString());
    tabTo(field);
    // Half a point inside the bounds, where the field draws its edge; no GlassFocusRing is looked
    // up for a field.
    expectWholeMark(field, name, -0.5);
}

} // namespace quiventra::test
