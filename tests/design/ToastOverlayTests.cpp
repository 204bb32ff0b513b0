/*
 * Puts a toast overlay over a real window and checks where the capsule sits, that clicks go
 * through it and how one toast gives way to the next. The fixture builds the window anew for each
 * test, with a button in the toast's place. setToast() drives everything, and capsules() and
 * currentCapsule() show the outcome. Capsules that have gone are deleted through posted events, so
 * the tests send these by hand before they count.
 */
#include "App/design/GlassBackdrop.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassTransition.h"
#include "App/design/ToastCapsule.h"
#include "App/design/ToastOverlay.h"
#include "tests/design/GlassTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

// A window whose content has a button right where the toast floats.
class ToastWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(480, 260);
        new GlassBackdrop(false, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addStretch(1);
        layout->addWidget(button, 0, Qt::AlignHCenter);
        layout->setContentsMargins(0, 0, 0, 20);
        button->setFixedWidth(300);
        overlay = new ToastOverlay(&window);
        window.show();
        // The tests need the final geometry and, for the click, the native window handle, both of
        // which exist only once the window is shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    // Made without a parent; adding it to the window's layout makes it a child of the window,
    // which then deletes it.
    GlassButton* button = new GlassButton("Under the toast", GlassButton::Kind::secondary);
    ToastOverlay* overlay = nullptr;
};

TEST_F(ToastWindow, FloatsAtTheBottomCentreAboveEverythingAsStaticText) {
    overlay->setToast(Toast::make("Password copied · clears in 30 s", "doc.on.doc.fill"));
    ToastCapsule* capsule = overlay->currentCapsule();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(overlay->geometry(), window.rect());
    // QRect::bottom() is the last row inside the rectangle, y + height - 1, so one is added to get
    // the edge: at y 10 and 20 high it returns 29 for an edge at 30.
    EXPECT_EQ(capsule->geometry().bottom() + 1, window.height() - ToastOverlay::bottomMargin);
    EXPECT_NEAR(capsule->geometry().center().x(), window.width() / 2.0, 1);
    EXPECT_DOUBLE_EQ(capsule->progress(), 1);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(capsule);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Password copied · clears in 30 s");
    // A widget added to the content later still lies under the overlay.
    auto* late = new QWidget(&window);
    late->show();
    // The order of children is the stacking order, with the last on top, so the overlay must have
    // raised itself after the late widget came in.
    EXPECT_EQ(window.children().last(), overlay);
    test::Gallery::shoot(window, "toast", ColorScheme::dark);
    test::Gallery::shoot(window, "toast", ColorScheme::light);
}

TEST_F(ToastWindow, ClicksPassThroughTheToastToTheControlUnderIt) {
    overlay->setToast(Toast::make("Synced 3 changes", "checkmark.circle.fill"));
    const QPoint centre = overlay->currentCapsule()->geometry().center();
    // Makes sure the button really lies under the toast; otherwise the click would prove nothing.
    ASSERT_TRUE(button->geometry().contains(centre));
    EXPECT_EQ(window.childAt(centre), button);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // The click goes to the native window and not to the button, so Qt's own hit testing has to
    // find the receiver.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(ToastWindow, ANewToastReplacesTheShownOne) {
    const Toast first = Toast::make("Item added", "checkmark.circle.fill");
    const Toast second = Toast::make("Item deleted", "trash.fill");
    overlay->setToast(first);
    overlay->setToast(second);
    EXPECT_EQ(overlay->toast(), second);
    // No event loop runs here, so deferred deletions wait until they are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(overlay->capsules().size(), 1);
    EXPECT_EQ(overlay->currentCapsule()->toast(), second);
    // The same toast again is no change; the same text is a new toast.
    overlay->setToast(second);
    EXPECT_EQ(overlay->currentCapsule()->toast(), second);
    overlay->setToast(Toast::make("Item deleted", "trash.fill"));
    // Every make() gives a new id, so equal text is still a different toast.
    EXPECT_NE(overlay->currentCapsule()->toast().id, second.id);

    overlay->setToast(std::nullopt);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(overlay->capsules().isEmpty());
    EXPECT_FALSE(overlay->toast());
}

TEST_F(ToastWindow, WithMotionTheOldToastLeavesDownwardsWhileTheNewOneEnters) {
    GlassTransition::setMotionEnabled(true);
    overlay->setToast(Toast::make("Item added", "checkmark.circle.fill"));
    overlay->setToast(Toast::make("Item deleted", "trash.fill"));
    // Motion is switched off again before the first assertion that could leave the test early.
    // Animations already started are not stopped by it, so both capsules are still there below.
    GlassTransition::setMotionEnabled(false);
    const QList<ToastCapsule*> capsules = overlay->capsules();
    ASSERT_EQ(capsules.size(), 2);
    EXPECT_TRUE(capsules[0]->isLeaving());
    EXPECT_FALSE(capsules[1]->isLeaving());
    EXPECT_EQ(overlay->currentCapsule(), capsules[1]);
    // The right side is the capsule's resting top edge; a larger y means the new toast starts
    // below it and rises.
    EXPECT_GT(capsules[1]->y(), window.height() - ToastOverlay::bottomMargin - capsules[1]->height());

    // Run both animations to their ends.
    for (ToastCapsule* capsule : capsules)
        for (QVariantAnimation* animation : capsule->findChildren<QVariantAnimation*>())
            animation->setCurrentTime(animation->duration());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The local list still holds a pointer to the deleted capsule, so from here on the overlay is
    // asked again.
    ASSERT_EQ(overlay->capsules().size(), 1);
    EXPECT_EQ(overlay->capsules()[0]->toast().text, "Item deleted");
    EXPECT_DOUBLE_EQ(overlay->capsules()[0]->progress(), 1);
    EXPECT_EQ(overlay->capsules()[0]->geometry().bottom() + 1, window.height() - ToastOverlay::bottomMargin);
}

} // namespace
} // namespace quiventra
