// The confirmation every destructive action asks first, in the glass look of the sheets: its pieces,
// its keys and what it runs, over a window of its own, with renders in both schemes under
// <build>/gallery.
#include "tests/design/GlassTestSupport.h"

#include "App/design/FontWeight.h"
#include "App/design/Glass.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPanel.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolView.h"
#include "App/screens/ConfirmationDialog.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// Googletest builds this fixture anew for each test, so the window and the counter start fresh
// every time. The dialogs opened within one test share both.
class ConfirmationDialogTest : public ::testing::Test {
protected:
    QWidget window;
    // Runs of the confirm callback so far. Every dialog from open() adds to the same count, so a
    // test that opens several sees their sum.
    int confirmed = 0;

    void SetUp() override {
        window.resize(800, 600);
        window.show();
    }

    // Shows the dialog with QDialog's open(), which returns at once, so the test goes on while the
    // dialog stands. The name in the title carries a tag, which would vanish from the text if it
    // were read as markup. A closed dialog is deleted later by itself, so callers keep the result
    // in a QPointer.
    ConfirmationDialog* open() {
        ConfirmationDialog* dialog = ConfirmationDialog::make(
            "test.confirmation",
            {"Delete \u201C<b>Mail</b>\u201D?", "This removes it from every device. It cannot be undone.",
             "Delete"},
            [this] { ++confirmed; }, &window);
        dialog->open();
        return dialog;
    }
    // Null when no GlassButton carries that object name, so a caller that depends on it asserts
    // the result first.
    static GlassButton* button(ConfirmationDialog* dialog, const char* name) {
        return dialog->findChild<GlassButton*>(name);
    }
};

} // namespace

TEST_F(ConfirmationDialogTest, IsDrawnWithTheGlassPiecesTheActionInTheDangerStyleAndCancelTheDefault) {
    QPointer<ConfirmationDialog> dialog = open();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->objectName(), "test.confirmation");
    GlassButton* action = button(dialog, "confirm.destructive");
    GlassButton* cancel = button(dialog, "confirm.cancel");
    ASSERT_TRUE(action && cancel);
    // The lookup by object name and the dialog's accessor have to lead to the same button.
    EXPECT_EQ(action, dialog->actionButton());
    EXPECT_EQ(cancel, dialog->cancelButton());
    EXPECT_EQ(action->text(), "Delete");
    EXPECT_EQ(action->kind(), GlassButton::Kind::danger);
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_EQ(cancel->kind(), GlassButton::Kind::primary);
    // With Cancel both default and focused, a Return pressed without thinking leaves everything as
    // it was.
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_EQ(dialog->focusWidget(), cancel);
    EXPECT_LT(cancel->x(), action->x());

    // Only the program's own pieces and fonts: no platform label or button.
    EXPECT_TRUE(dialog->findChildren<QLabel*>().isEmpty());
    // The search takes the base class, so it also finds stock Qt buttons. The cast gives null for
    // those, and the failure prints the button's text.
    for (QAbstractButton* any : dialog->findChildren<QAbstractButton*>())
        EXPECT_TRUE(qobject_cast<GlassButton*>(any)) << any->text().toStdString();
    auto* title = dialog->findChild<GlassText*>("confirm.title");
    auto* message = dialog->findChild<GlassText*>("confirm.message");
    ASSERT_TRUE(title && message);
    EXPECT_EQ(title->text(), "Delete \u201C<b>Mail</b>\u201D?"); // a name stays text, never markup
    EXPECT_EQ(title->text(), dialog->title());
    EXPECT_EQ(message->text(), dialog->message());
    EXPECT_EQ(title->font(), GlassFonts::sans(TextStyle::title3, FontWeight::semibold));
    EXPECT_EQ(message->font(), GlassFonts::sans(TextStyle::body));
    auto* symbol = dialog->findChild<SymbolView*>("confirm.symbol");
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->systemImage(), "exclamationmark.triangle.fill");

    // The warning symbol in each scheme's warning colour, on a panel whose edge stands out from the
    // backdrop around it and from its own fill.
    auto* panel = dialog->findChild<GlassPanel*>();
    ASSERT_TRUE(panel);
    // The picture is drawn in the given scheme, and the scoped appearance makes the expected
    // tokens come from that same scheme for the rest of the round.
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const QImage image = Gallery::shoot(*dialog, "confirmation", scheme);
        const ScopedAppearance appearance(scheme);
        // The point lies in the lower left of the filled triangle, beside the exclamation mark: a
        // symbol of 40 by 40 is read at (12, 30). It is mapped to the dialog because the picture
        // is in the dialog's coordinates.
        const QColor ink = pixelAt(
            image, symbol->mapTo(dialog.data(), QPointF(symbol->width() * 0.3, symbol->height() * 0.75)));
        EXPECT_TRUE(colorsNear(ink, Glass::current(GlassToken::warning), 8)) << describe(ink).toStdString();
        // Halfway down, the row keeps clear of the panel's corners. With the panel at x 20 the
        // three samples lie at 18, 20 and 24. The panel's own position is used unmapped, which
        // fits the picture only while the panel is a direct child of the dialog.
        const double middle = panel->y() + panel->height() / 2.0;
        const QColor outside = pixelAt(image, {panel->x() - 2.0, middle});
        const QColor edge = pixelAt(image, {double(panel->x()), middle});
        const QColor inside = pixelAt(image, {panel->x() + 4.0, middle});
        EXPECT_FALSE(colorsNear(edge, outside, 3)) << describe(edge).toStdString();
        EXPECT_FALSE(colorsNear(edge, inside, 3)) << describe(edge).toStdString();
    }
}

// Each way of closing gets a dialog of its own, and the count is read after all four, so a single
// stray run of the action would show.
TEST_F(ConfirmationDialogTest, ReturnEscapeAndCancelCloseItAndOnlyTheActionRunsIt) {
    for (const auto& close : std::vector<std::function<void(ConfirmationDialog*)>>{
             [](ConfirmationDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); },
             [](ConfirmationDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
             [](ConfirmationDialog* dialog) { dialog->cancelButton()->click(); },
             [](ConfirmationDialog* dialog) {
                 dialog->reject();
             }}) {
        QPointer<ConfirmationDialog> dialog = open();
        close(dialog);
        // Hidden or already deleted both count as closed.
        EXPECT_FALSE(dialog && dialog->isVisible());
        // No event loop runs here, so the deletion that closing has posted is delivered by hand.
        // Only then can the QPointer turn null and show that no closed dialog stays behind under
        // the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog);
    }
    EXPECT_EQ(confirmed, 0);

    QPointer<ConfirmationDialog> dialog = open();
    // The callback runs within click() itself, so the count is read without waiting for events. It
    // goes from 0 to 1 here and to 2 with the Return below.
    dialog->actionButton()->click();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(dialog && dialog->isVisible());

    // The action with the keyboard focus is what Return chooses.
    dialog = open();
    // Cancel is still the default button, so this shows that focus goes before the default.
    dialog->actionButton()->setFocus();
    QTest::keyClick(dialog->actionButton(), Qt::Key_Return);
    EXPECT_EQ(confirmed, 2);
}
