#include "App/design/Glass.h"
#include "App/design/GlassField.h"
#include "tests/design/GlassTestSupport.h"

#include <QApplication>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

TEST(GlassFieldLookTests, FocusGivesTheAccentEdgeAndHaloEvenUnderIncreasedContrast) {
    const GlassEnvironment contrast{ColorScheme::light, true, false, std::nullopt};
    const GlassFieldLook focused = GlassFieldLook::resolve(true, contrast);
    EXPECT_EQ(focused.stroke, Glass::color(GlassToken::accent, contrast));
    EXPECT_DOUBLE_EQ(focused.strokeWidth, 1);
    EXPECT_EQ(focused.halo, Glass::color(GlassToken::accentGlow, contrast));
    const GlassFieldLook idle = GlassFieldLook::resolve(false, contrast);
    EXPECT_EQ(idle.stroke, Glass::color(GlassToken::borderStrong, contrast));
    EXPECT_EQ(idle.halo.alpha(), 0);
    const GlassEnvironment standard{ColorScheme::dark, false, false, std::nullopt};
    EXPECT_DOUBLE_EQ(GlassFieldLook::resolve(false, standard).strokeWidth, 0.5);
    EXPECT_EQ(GlassFieldLook::resolve(false, standard).fill, Glass::color(GlassToken::fieldFill, standard));
}

// Two fields in a real window, so that keyboard focus moves as it does for a user.
class FocusWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 120);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 14, 20, 14);
        layout->setSpacing(14);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The halo's pixel 1.5 pt outside the field's left edge.
    QColor outsideEdge(GlassField* field, const QImage& image) const {
        const QPoint edge = field->mapTo(&window, QPoint(0, field->height() / 2));
        return test::pixelAt(image, QPointF(edge) - QPointF(1.5, 0));
    }

    QWidget window;
    GlassField* first = new GlassField;
    GlassField* second = new GlassField;
};

TEST_F(FocusWindow, TheHaloFollowsTheRealKeyboardFocus) {
    first->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->isFocusedLook());
    EXPECT_FALSE(second->isFocusedLook());
    QImage image = test::Gallery::shoot(window, "field-focus", ColorScheme::light, Qt::white);
    const QColor halo = test::over(Glass::current(GlassToken::accentGlow), Qt::white);
    EXPECT_TRUE(test::colorsNear(outsideEdge(first, image), halo, 2))
        << test::describe(outsideEdge(first, image)).toStdString();
    EXPECT_EQ(outsideEdge(second, image), QColor(Qt::white));

    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_FALSE(first->isFocusedLook());
    EXPECT_TRUE(second->isFocusedLook());
    image = test::Gallery::render(window, ColorScheme::light, Qt::white);
    EXPECT_EQ(outsideEdge(first, image), QColor(Qt::white));
    EXPECT_TRUE(test::colorsNear(outsideEdge(second, image), halo, 2));
}

// Qt draws no placeholder in a centred field with the focus; a glass field shows it whenever it is
// empty. Left of the middle, where the caret never is, the placeholder's ink differs from none.
TEST_F(FocusWindow, ACentredFieldShowsItsPlaceholderWhileFocusedAndEmpty) {
    first->setAlignment(Qt::AlignCenter);
    first->setPlaceholderText("1234-5678");
    first->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->hasFocus());
    const auto leftHalf = [&] {
        const QImage image = test::Gallery::render(window, ColorScheme::light, Qt::white);
        const QRect field = first->geometry();
        return image.copy(field.left(), field.top(), field.width() / 2 - 4, field.height());
    };
    const QImage withPlaceholder = leftHalf();
    test::Gallery::shoot(window, "field-centred-placeholder", ColorScheme::light, Qt::white);
    first->setPlaceholderText(QString());
    EXPECT_NE(leftHalf(), withPlaceholder);
    first->setPlaceholderText("1234-5678");
    first->setText("1");
    first->clear();
    EXPECT_EQ(leftHalf(), withPlaceholder);
}

// The caret of a centred field would stand in the middle of its placeholder: it shows only once the
// field holds text, or has no placeholder.
TEST_F(FocusWindow, ACentredFieldHidesItsCaretWhileItsPlaceholderShows) {
    // A caret that does not blink, so that every render shows it wherever it is drawn.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
    const auto restore = qScopeGuard([&] { hints->setCursorFlashTime(flashTime); });
    first->setAlignment(Qt::AlignCenter);
    first->setPlaceholderText("1234-5678");
    first->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->hasFocus());
    // Pixels in the caret's colour on the field's middle line, where a centred caret stands.
    const auto caretInk = [&] {
        const QImage image = test::Gallery::render(window, ColorScheme::light, Qt::white);
        const QRect field = first->geometry();
        const QColor caret = first->palette().text().color();
        int inked = 0;
        for (int x = field.center().x() - 2; x <= field.center().x() + 2; ++x)
            for (int y = field.top() + 4; y < field.bottom() - 4; ++y)
                inked += test::colorsNear(image.pixelColor(x, y), caret, 24);
        return inked;
    };
    test::Gallery::shoot(window, "field-centred-caret", ColorScheme::light, Qt::white);
    test::Gallery::shoot(window, "field-centred-caret", ColorScheme::dark, Qt::black);
    EXPECT_TRUE(first->centresPlaceholder());
    EXPECT_EQ(caretInk(), 0);
    first->setPlaceholderText(QString());
    EXPECT_FALSE(first->centresPlaceholder());
    EXPECT_GE(caretInk(), 8);

    first->setPlaceholderText("1234-5678");
    QTest::keyClick(first, Qt::Key_1);
    EXPECT_FALSE(first->centresPlaceholder());
    QStyleOptionFrame option;
    option.initFrom(first);
    EXPECT_GT(first->style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, first), 0);
}

} // namespace
} // namespace quiventra
