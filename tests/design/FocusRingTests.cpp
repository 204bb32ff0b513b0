// The ring that shows which control holds the keyboard focus: on every kind of control, only for the
// focus that came from the keyboard, in the accent colour of each scheme, with a gallery of each
// control ringed under <build>/gallery/focus-ring-{dark,light}.png.
#include "App/design/FontWeight.h"
#include "App/design/Glass.h"
#include "App/design/GlassBackdrop.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassNavRow.h"
#include "App/design/GlassSegmented.h"
#include "App/design/GlassToggle.h"
#include "App/design/PlainTextButton.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/design/RingCheck.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace quiventra {
namespace {

using test::Gallery;
using test::pixelAt;

// One control in a window of its own on the opaque backdrop, the window active, as a user has it.
class ControlWindow {
public:
    explicit ControlWindow(QWidget* control) : m_control(control) {
        new GlassBackdrop(false, &m_window);
        auto* layout = new QHBoxLayout(&m_window);
        layout->setContentsMargins(16, 12, 16, 12);
        layout->addWidget(control);
        m_window.show();
        m_window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    QWidget& window() { return m_window; }

    // The colour in a picture of the window 2.5 pt right of the control's shape, where its ring is drawn.
    QColor beside(const QImage& picture) const {
        const QRectF shape = GlassFocusRing::of(m_control) ? shapeOf(m_control) : QRectF(m_control->rect());
        const QPointF at = QPointF(m_control->mapTo(&m_window, QPoint())) + shape.topRight() +
                           QPointF(GlassFocusRing::gap + GlassFocusRing::width / 2, shape.height() / 2);
        return pixelAt(picture, at);
    }

private:
    static QRectF shapeOf(QWidget* control) {
        if (auto* toggle = qobject_cast<GlassToggle*>(control))
            return toggle->switchRect();
        return control->rect();
    }

    QWidget m_window;
    QWidget* m_control;
};

struct Control {
    const char* caption;
    std::function<QWidget*()> make;
};

const std::vector<Control>& controls() {
    static const std::vector<Control> all = {
        {"primary button",
         [] {
             return new GlassButton("Unlock", GlassButton::Kind::primary);
         }},
        {"secondary button",
         [] {
             return new GlassButton("Copy", GlassButton::Kind::secondary);
         }},
        {"ghost button",
         [] {
             return new GlassButton("Cancel", GlassButton::Kind::ghost);
         }},
        {"danger button",
         [] {
             return new GlassButton("Delete Folder", GlassButton::Kind::danger);
         }},
        {"form button",
         [] {
             return GlassButton::formButton("Log Out", true);
         }},
        {"icon button",
         [] {
             return new GlassIconButton("doc.on.doc", true);
         }},
        {"toggle",
         [] {
             return new GlassToggle("Unlock with system authentication");
         }},
        {"segmented",
         [] {
             auto* modes = new GlassSegmented({{0, "Sign In"}, {1, "Create Account"}});
             modes->setSelection(0);
             return modes;
         }},
        {"row",
         [] {
             return new GlassNavRow("All Items", "square.grid.2x2", false, "128");
         }},
        {"text button",
         [] {
             return new PlainTextButton("Resend code",
                                        GlassFonts::sans(TextStyle::footnote, FontWeight::medium),
                                        GlassToken::accentText);
         }},
        {"field",
         [] {
             return new GlassField;
         }},
    };
    return all;
}

TEST(FocusRing, ShowsOnlyForFocusFromTheKeyboardAndKeepsItAcrossAWindowSwitch) {
    QWidget window;
    auto* first = new GlassButton("Cancel", GlassButton::Kind::primary);
    auto* second = new GlassButton("Delete", GlassButton::Kind::danger);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    GlassFocusRing* firstRing = GlassFocusRing::of(first);
    GlassFocusRing* secondRing = GlassFocusRing::of(second);
    ASSERT_TRUE(firstRing && secondRing);

    first->setFocus(); // as a screen gives it when it opens
    EXPECT_FALSE(firstRing->isShown());
    EXPECT_FALSE(firstRing->isVisible());
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(secondRing->isShown());
    EXPECT_TRUE(secondRing->isVisible());
    EXPECT_FALSE(firstRing->isVisible());
    QTest::keyClick(second, Qt::Key_Backtab);
    EXPECT_TRUE(firstRing->isVisible());
    EXPECT_FALSE(secondRing->isVisible());

    // Another window in front takes the focus for a while: the ring comes back with it.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(firstRing->isVisible());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(firstRing->isVisible());

    // A click moves the focus without a ring.
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    ASSERT_TRUE(second->hasFocus());
    EXPECT_FALSE(secondRing->isVisible());
    EXPECT_FALSE(firstRing->isVisible());
}

// A click on a control that hides it hands the focus on with the reason Tab gives: that focus came
// from the pointer and shows no ring, and the next key press brings the ring back.
TEST(FocusRing, TheFocusAClickHandsOnShowsNone) {
    QWidget window;
    auto* once = new GlassButton("Turn On", GlassButton::Kind::primary);
    auto* next = new GlassButton("Cancel", GlassButton::Kind::secondary);
    auto* last = new GlassButton("Done", GlassButton::Kind::secondary);
    auto* layout = new QHBoxLayout(&window);
    for (GlassButton* button : {once, next, last})
        layout->addWidget(button);
    QObject::connect(once, &QAbstractButton::clicked, once, &QWidget::hide);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::mouseClick(once, Qt::LeftButton, {}, once->rect().center());
    ASSERT_TRUE(next->hasFocus());
    EXPECT_FALSE(GlassFocusRing::of(next)->isShown());
    EXPECT_FALSE(GlassFocusRing::of(next)->isVisible());
    QTest::keyClick(next, Qt::Key_Tab);
    ASSERT_TRUE(last->hasFocus());
    EXPECT_TRUE(GlassFocusRing::of(last)->isVisible());
}

// A control as tall as its row, at the row's leading edge, as the rows of a form hold their buttons:
// the ring reaches out of the row whole, and follows the row when the layout moves it.
TEST(FocusRing, IsWholeAroundAControlThatFillsItsParent) {
    QWidget window;
    new GlassBackdrop(false, &window);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    auto* spacer = new QWidget;
    spacer->setFixedHeight(0);
    column->addWidget(spacer);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* first = GlassButton::formButton("Log Out\u2026", false);
    auto* second = GlassButton::formButton("Delete Account\u2026", true);
    rowLayout->addWidget(first);
    rowLayout->addWidget(second);
    rowLayout->addStretch(1);
    row->setFixedHeight(first->sizeHint().height());
    column->addWidget(row);
    column->addStretch(1);
    window.resize(420, 140);
    window.show();
    test::expectWholeRing(first, "focus-ring-in-a-row");

    const QPoint before = first->mapTo(&window, QPoint());
    spacer->setFixedHeight(40); // the row moves down, the control stays where it is in the row
    QApplication::processEvents();
    ASSERT_EQ(first->mapTo(&window, QPoint()), before + QPoint(0, 40));
    ASSERT_TRUE(first->hasFocus());
    const QImage moved = Gallery::render(window, ColorScheme::dark);
    EXPECT_TRUE(test::ringSides(moved, ColorScheme::dark, window, *first).whole());
}

// Each control with the keyboard's focus, in both schemes: the ring in the scheme's accent colour
// just outside its shape; the same control focused by a click has none. A field shows its focus with
// its own accent edge and halo.
TEST(FocusRing, RingsEveryKindOfControlInTheAccentColourInBothSchemes) {
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        std::vector<std::pair<QString, QImage>> shots;
        for (const Control& control : controls()) {
            SCOPED_TRACE(control.caption);
            QWidget* made = control.make();
            ControlWindow window(made);
            made->setFocus(Qt::MouseFocusReason);
            const QImage clicked = Gallery::render(window.window(), scheme);
            made->clearFocus();
            QTest::keyClick(&window.window(), Qt::Key_Tab);
            ASSERT_TRUE(made->hasFocus());
            const QImage tabbed = Gallery::render(window.window(), scheme);
            shots.emplace_back(QString::fromLatin1(control.caption), tabbed);

            const test::ScopedAppearance appearance(scheme);
            const QColor accent = Glass::current(GlassToken::accent);
            if (qobject_cast<GlassField*>(made))
                continue;
            EXPECT_TRUE(test::colorsNear(window.beside(tabbed), accent, 8))
                << test::describe(window.beside(tabbed)).toStdString();
            EXPECT_FALSE(test::colorsNear(window.beside(clicked), accent, 40))
                << test::describe(window.beside(clicked)).toStdString();
        }

        // The gallery page: each control under its caption.
        const int captionHeight = 18;
        int width = 0, height = 16;
        for (const auto& [caption, shot] : shots) {
            width = std::max(width, shot.width());
            height += captionHeight + shot.height() + 8;
        }
        QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
        const test::ScopedAppearance appearance(scheme);
        page.fill(Glass::current(GlassToken::panelSolid));
        QPainter painter(&page);
        painter.setFont(GlassFonts::mono(TextStyle::caption2));
        painter.setPen(Glass::current(GlassToken::t4));
        int y = 12;
        for (const auto& [caption, shot] : shots) {
            painter.drawText(QPointF(16, y + 12), caption + " \u2014 focus from Tab");
            y += captionHeight;
            painter.drawImage(0, y, shot);
            y += shot.height() + 8;
        }
        painter.end();
        Gallery::save(page, scheme == ColorScheme::dark ? "focus-ring-dark" : "focus-ring-light");
    }
}

} // namespace
} // namespace quiventra
