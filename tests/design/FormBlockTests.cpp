/*
 * Exercises the form widgets in two ways: static functions such as segmentRects, resolve and
 * action are called with plain values, while real widgets receive synthetic clicks and keys.
 * Signal spies and counters show what a widget reported, and rendered images show what it painted.
 * The helper Sheet builds a sheet bar around a text field and counts confirmations and
 * cancellations, so a test can tell an ignored key from a handled one.
 */
#include "App/design/Glass.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassNavRow.h"
#include "App/design/GlassPicker.h"
#include "App/design/GlassSegmented.h"
#include "App/design/GlassSheetBar.h"
#include "App/design/GlassToggle.h"
#include "tests/design/GlassTestSupport.h"

#include <QAbstractButton>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

const GlassEnvironment dark{ColorScheme::dark, false, false, std::nullopt};

// A widget cannot be copied, so it is returned as a temporary that is built directly in the
// caller's variable.
GlassSegmented threeModes() {
    return GlassSegmented(
        {{"password", "Password"}, {"passphrase", "Passphrase"}, {"pin", "A very long title"}});
}

TEST(GlassSegmentedTests, SegmentsShareTheRowInEqualPartsBetweenPaddingAndSpacing) {
    const QList<QRectF> rects = GlassSegmented::segmentRects({300, 30}, 3);
    ASSERT_EQ(rects.size(), 3);
    // Padding takes 3 on either side and the two gaps 2 apiece, leaving 290 / 3 = 96.67 per
    // segment. The last right edge is 3 + 290 + 4 = 297, which mirrors the left padding.
    const double width = (300 - 6 - 4) / 3.0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(rects[i].width(), width);
        EXPECT_DOUBLE_EQ(rects[i].height(), 24);
        EXPECT_DOUBLE_EQ(rects[i].left(), 3 + i * (width + 2));
    }
    EXPECT_DOUBLE_EQ(rects[2].right(), 297);
}

TEST(GlassSegmentedTests, ThePlateCoversExactlyTheChosenSegment) {
    GlassSegmented picker = threeModes();
    picker.resize(300, 30);
    picker.setSelection("passphrase");
    const QImage image = test::Gallery::shoot(picker, "segmented", ColorScheme::dark, Qt::black);
    // shoot puts the old appearance back when it returns, so the dark scheme has to be set again
    // before Glass::current is asked for the expected colours.
    const test::ScopedAppearance appearance(ColorScheme::dark);
    // Blended in painting order: the track's fill over black first, then the plate over that
    // result.
    const QColor plate = test::over(Glass::current(GlassToken::active),
                                    test::over(Glass::current(GlassToken::fieldFill), Qt::black));
    const QColor track = test::over(Glass::current(GlassToken::fieldFill), Qt::black);
    const QRectF second = GlassSegmented::segmentRects({300, 30}, 3)[1];
    // Inside the plate near both of its ends (clear of the title), and outside it in the gaps.
    for (const double x : {second.left() + 14, second.right() - 14})
        EXPECT_TRUE(test::colorsNear(test::pixelAt(image, {x, 8}), plate, 3)) << x;
    // The gap left of the segment runs from 99.67 to 101.67. A point 1.5 outside is at 100.17,
    // thus in pixel 100, which lies wholly inside the gap and takes no blended edge.
    for (const double x : {second.left() - 1.5, second.right() + 1.5})
        EXPECT_TRUE(test::colorsNear(test::pixelAt(image, {x, 15}), track, 3)) << x;
}

TEST(GlassSegmentedTests, EveryClickOnASegmentEmitsOnceAndAClickBetweenSegmentsNothing) {
    GlassSegmented picker = threeModes();
    picker.resize(300, 30);
    picker.setSelection("password");
    QSignalSpy selected(&picker, &GlassSegmented::selected);
    const QList<QRectF> rects = GlassSegmented::segmentRects({300, 30}, 3);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, rects[1].center().toPoint());
    ASSERT_EQ(selected.count(), 1);
    // Taking the emission out brings the spy back to zero, so the count of 1 after the next click
    // belongs to that click. Choosing the selected segment again is therefore still reported.
    EXPECT_EQ(selected.takeFirst().at(0).toString(), "passphrase");
    EXPECT_EQ(picker.selection().toString(), "passphrase");
    QTest::mouseClick(&picker, Qt::LeftButton, {}, rects[1].center().toPoint());
    EXPECT_EQ(selected.count(), 1);
    // x = 1 falls in the 3-pixel padding, outside the segment rectangles.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(1, 15));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(picker.selectedIndex(), 1);
}

TEST(GlassSegmentedTests, ASelectionMatchingNoOptionShowsNoPlate) {
    GlassSegmented picker = threeModes();
    picker.setSelection("other");
    // An unknown value gives -1 instead of falling back to the first option.
    EXPECT_EQ(picker.selectedIndex(), -1);
}

TEST(GlassToggleTests, OnlyTheSwitchTogglesNotTheLabel) {
    GlassToggle toggle("Unlock with system authentication");
    toggle.resize(360, 24);
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_FALSE(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.switchRect().center().toPoint());
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggled.count(), 1);
    // The click below hits the very point that worked before, so the unchanged state is due to the
    // toggle being disabled.
    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.switchRect().center().toPoint());
    EXPECT_TRUE(toggle.isChecked());
}

TEST(GlassToggleTests, AReadOnlyToggleKeepsItsStateAndLookAgainstClicksAndKeys) {
    GlassToggle toggle("Favorite");
    toggle.resize(360, 24);
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    // Taken before read-only is set, as the reference for the pixel-by-pixel comparison below. A
    // read-only toggle must look like an ordinary one, unlike a disabled one, which is drawn at
    // half opacity.
    const QImage before = test::Gallery::render(toggle, ColorScheme::light);
    toggle.setReadOnly(true);
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.switchRect().center().toPoint());
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_EQ(test::Gallery::render(toggle, ColorScheme::light), before); // not greyed
    toggle.setReadOnly(false);
    // The same key now works, which shows that the earlier press was refused by the read-only
    // state and not lost on its way.
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle.isChecked());
}

TEST(GlassPickerTests, AReadOnlyPickerShowsItsChoiceAndNeitherOpensNorChooses) {
    GlassPicker picker("Folder");
    picker.setOptions({{QVariant(), "None"}, {"f1", "Travel"}});
    picker.setSelection("f1");
    picker.resize(360, 32);
    QSignalSpy selected(&picker, &GlassPicker::selected);
    picker.setReadOnly(true);
    QTest::mouseClick(picker.button(), Qt::LeftButton);
    EXPECT_FALSE(picker.menu()->isVisible());
    // Triggering the action goes past the button and the closed menu, so read-only has to hold
    // where a choice is taken, not just where the menu opens.
    picker.menu()->actions().at(0)->trigger();
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(picker.selectedTitle(), "Travel");
    picker.setReadOnly(false);
    picker.menu()->actions().at(0)->trigger();
    EXPECT_EQ(selected.count(), 1);
}

// resolve takes the on state, then enabled, then the environment. Without contrast an on switch
// has a transparent outline and an off one a 0.5 hairline; with contrast the outline is 1 wide in
// both states. The 0.5 opacity comes from the disabled case.
TEST(GlassToggleTests, TheSwitchLookFollowsStateContrastAndEnabled) {
    const GlassEnvironment contrast{ColorScheme::light, true, false, std::nullopt};
    const GlassSwitchLook on = GlassToggleStyle::resolve(true, true, dark);
    EXPECT_EQ(on.track, Glass::color(GlassToken::accent, dark));
    EXPECT_EQ(on.knob, Glass::color(GlassToken::onAccent, dark));
    EXPECT_EQ(on.outline.alpha(), 0);
    const GlassSwitchLook off = GlassToggleStyle::resolve(false, false, dark);
    EXPECT_EQ(off.track, Glass::color(GlassToken::chipFill, dark));
    EXPECT_EQ(off.outline, Glass::color(GlassToken::lineStrong, dark));
    EXPECT_DOUBLE_EQ(off.outlineWidth, 0.5);
    EXPECT_DOUBLE_EQ(off.opacity, 0.5);
    const GlassSwitchLook offContrast = GlassToggleStyle::resolve(false, true, contrast);
    EXPECT_EQ(offContrast.outline, Glass::color(GlassToken::borderStrong, contrast));
    EXPECT_DOUBLE_EQ(offContrast.outlineWidth, 1);
    EXPECT_DOUBLE_EQ(GlassToggleStyle::resolve(true, true, contrast).outlineWidth, 1);
}

TEST(GlassNavRowTests, AnActiveRowIsFilledAndShowsTheFilledSymbol) {
    // The first two arguments are active and hovered; with both set, the active colours win over
    // the hover fill.
    const GlassNavRowLook active = GlassNavRowLook::resolve(true, true, dark);
    EXPECT_EQ(active.background, Glass::color(GlassToken::accentSoft, dark));
    EXPECT_EQ(active.stroke, Glass::color(GlassToken::line, dark));
    EXPECT_EQ(active.symbol, Glass::color(GlassToken::accentText, dark));
    const GlassNavRowLook hovered = GlassNavRowLook::resolve(false, true, dark);
    EXPECT_EQ(hovered.background, Glass::color(GlassToken::hover, dark));
    EXPECT_FALSE(hovered.stroke.has_value());
    EXPECT_EQ(GlassNavRowLook::resolve(false, false, dark).background.alpha(), 0);
    GlassNavRow row("Favorites", "star", true, "12");
    EXPECT_EQ(row.shownSymbol(), "star.fill");
    // A click runs the row's action but does not change which row is active.
    int clicks = 0;
    QObject::connect(&row, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    row.resize(220, 34);
    QTest::mouseClick(&row, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // A checkable button would normally flip its checked state on a click. The row must stay
    // checked, since the active row is changed through setActive.
    EXPECT_TRUE(row.isActive());
    EXPECT_TRUE(row.isChecked());
    row.setActive(false);
    EXPECT_EQ(row.shownSymbol(), "star");
    EXPECT_EQ(row.property("systemImage").toString(), "star");
    EXPECT_EQ(row.sizeHint().height(), 34);
}

// A sheet with one field, counting what its keys and buttons run.
struct Sheet {
    int confirmed = 0, cancelled = 0;
    // Adding the field to the layout reparents it to the content widget, so this pointer does not
    // own it.
    GlassField* field = new GlassField;
    std::unique_ptr<GlassSheetBar> bar;

    explicit Sheet(GlassSheetBar::Options options) {
        // Missing callbacks are replaced by counters; callbacks passed in by a test are kept. The
        // lambdas hold this, so a Sheet must stay where it was constructed.
        if (!options.onCancel)
            options.onCancel = [this] {
                ++cancelled;
            };
        // Without a confirm title no counter is supplied, so a sheet with neither title nor action
        // can be built.
        if (options.confirmTitle && !options.onConfirm)
            options.onConfirm = [this] {
                ++confirmed;
            };
        auto* content = new QWidget;
        (new QVBoxLayout(content))->addWidget(field);
        bar = std::make_unique<GlassSheetBar>(std::move(options), content);
        bar->resize(420, 240);
    }
};

// Leaves both callbacks unset: Sheet then fills in its counters, and tests that use the options
// directly add their own or leave them out.
GlassSheetBar::Options folderSheet() {
    GlassSheetBar::Options options;
    options.title = "New Folder";
    options.cancelTitle = "Cancel";
    options.confirmTitle = "Save";
    options.confirmIdentifier = "folder.save";
    return options;
}

TEST(GlassSheetBarTests, ReturnConfirmsAndEscapeCancelsUnlessDisabled) {
    using Action = GlassSheetBar::KeyAction;
    GlassSheetBar::Options options = folderSheet();
    // The empty callbacks matter: action gives none for Return when onConfirm is missing, even if
    // there is a confirm title.
    options.onCancel = [] {
    };
    options.onConfirm = [] {
    };
    EXPECT_EQ(GlassSheetBar::action(Qt::Key_Return, options), Action::confirm);
    EXPECT_EQ(GlassSheetBar::action(Qt::Key_Enter, options), Action::confirm);
    EXPECT_EQ(GlassSheetBar::action(Qt::Key_Escape, options), Action::cancel);
    EXPECT_EQ(GlassSheetBar::action(Qt::Key_Space, options), Action::none);
    options.confirmDisabled = true;
    options.cancelDisabled = true;
    EXPECT_EQ(GlassSheetBar::action(Qt::Key_Return, options), Action::none);
    EXPECT_EQ(GlassSheetBar::action(Qt::Key_Escape, options), Action::none);
}

TEST(GlassSheetBarTests, KeysTypedInTheSheetsFieldReachTheBar) {
    Sheet sheet(folderSheet());
    // Sent to the field, not to the bar, so a count of 1 means the key travelled from the focused
    // kind of child up to the sheet and ran its callback once.
    QTest::keyClick(sheet.field, Qt::Key_Return);
    QTest::keyClick(sheet.field, Qt::Key_Escape);
    EXPECT_EQ(sheet.confirmed, 1);
    EXPECT_EQ(sheet.cancelled, 1);
    sheet.bar->setConfirmDisabled(true);
    sheet.bar->setCancelDisabled(true);
    QTest::keyClick(sheet.field, Qt::Key_Return);
    QTest::keyClick(sheet.field, Qt::Key_Escape);
    EXPECT_EQ(sheet.confirmed, 1);
    EXPECT_EQ(sheet.cancelled, 1);
    // Ends the test on null, since the lines below dereference the button.
    ASSERT_NE(sheet.bar->confirmButton(), nullptr);
    EXPECT_FALSE(sheet.bar->confirmButton()->isEnabled());
    EXPECT_EQ(sheet.bar->confirmButton()->objectName(), "folder.save");
    EXPECT_EQ(sheet.bar->confirmButton()->kind(), GlassButton::Kind::primary);
    EXPECT_EQ(sheet.bar->cancelButton()->kind(), GlassButton::Kind::ghost);
}

TEST(GlassSheetBarTests, WithoutAConfirmTitleOrActionThereIsNoConfirmButtonAndReturnDoesNothing) {
    GlassSheetBar::Options untitled = folderSheet();
    untitled.confirmTitle.reset();
    Sheet noTitle(untitled);
    EXPECT_EQ(noTitle.bar->confirmButton(), nullptr);
    // Searches by identifier as well, so a button that exists but is not returned by confirmButton
    // would be noticed.
    EXPECT_EQ(noTitle.bar->findChild<QWidget*>("folder.save"), nullptr);
    QTest::keyClick(noTitle.field, Qt::Key_Return);
    EXPECT_EQ(noTitle.confirmed, 0);

    GlassSheetBar::Options options = folderSheet();
    options.onCancel = [] {
    };
    // Built without Sheet, which would supply the missing onConfirm because a title is set here.
    GlassSheetBar withoutAction(options, new QWidget);
    EXPECT_EQ(withoutAction.confirmButton(), nullptr);
    EXPECT_EQ(GlassSheetBar::action(Qt::Key_Return, options), GlassSheetBar::KeyAction::none);
}

TEST(GlassSheetBarTests, TheButtonsRunTheirActions) {
    Sheet sheet(folderSheet());
    // The buttons run the same two callbacks as Escape and Return, so the same counters serve for
    // both routes.
    QTest::mouseClick(sheet.bar->cancelButton(), Qt::LeftButton);
    QTest::mouseClick(sheet.bar->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.cancelled, 1);
    EXPECT_EQ(sheet.confirmed, 1);
}

} // namespace
} // namespace quiventra
