#include "tests/design/RingCheck.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "tests/design/GlassTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace quiventra::test {

std::string RingSides::describe() const {
    std::string shown;
    for (const auto& [side, name] :
         {std::pair{top, "top"}, {bottom, "bottom"}, {left, "left"}, {right, "right"}})
        shown += std::string(name) + (side ? " shown " : " missing ");
    return shown;
}

RingSides ringSides(const QImage& picture, ColorScheme scheme, const QWidget& window,
                    const QWidget& control) {
    const ScopedAppearance appearance(scheme);
    const QColor accent = Glass::current(GlassToken::accent);
    const QRectF shape(QPointF(control.mapTo(&window, QPoint())), QSizeF(control.size()));
    const double out = GlassFocusRing::gap + GlassFocusRing::width / 2;
    const QPointF middle = shape.center();
    const auto ringAt = [&](QPointF point) {
        return colorsNear(pixelAt(picture, point), accent, 8);
    };
    return {ringAt({middle.x(), shape.top() - out}), ringAt({middle.x(), shape.bottom() + out}),
            ringAt({shape.left() - out, middle.y()}), ringAt({shape.right() + out, middle.y()})};
}

void tabTo(QWidget* control) {
    QWidget* window = control->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control) << control->objectName().toStdString();
}

void expectWholeRing(QWidget* control, const QString& name) {
    ASSERT_TRUE(control);
    SCOPED_TRACE(name.toStdString());
    tabTo(control);
    ASSERT_TRUE(GlassFocusRing::of(control) && GlassFocusRing::of(control)->isShown());
    QWidget& window = *control->window();
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const QImage picture = Gallery::render(window, scheme);
        const RingSides sides = ringSides(picture, scheme, window, *control);
        EXPECT_TRUE(sides.whole()) << sides.describe();
        const QRect around = QRect(control->mapTo(&window, QPoint()), control->size())
                                 .marginsAdded({24, 16, 24, 16})
                                 .intersected(window.rect());
        Gallery::save(picture.copy(around), name + (scheme == ColorScheme::dark ? "-dark" : "-light"));
    }
}

} // namespace quiventra::test
