// The confirmation every destructive action asks first, and the app-wide alerts in the same glass
// form: their pieces, their keys, the keyboard focus they show, what they run and the shape of their
// window, over a window of their own, with renders in both schemes under <build>/gallery.
#include "tests/design/GlassTestSupport.h"
#include "tests/design/TabWalk.h"

#include "App/design/BrandMark.h"
#include "App/design/FontWeight.h"
#include "App/design/Glass.h"
#include "App/design/GlassButton.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPanel.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolView.h"
#include "App/screens/AlertDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace quiventra;
using namespace quiventra::test;

namespace {

class AlertDialogTest : public ::testing::Test {
protected:
    QWidget window;
    int confirmed = 0;

    void SetUp() override {
        window.resize(800, 600);
        window.show();
    }

    AlertDialog* open() {
        AlertDialog* dialog = AlertDialog::makeConfirmation(
            "test.confirmation",
            {"Delete \u201C<b>Mail</b>\u201D?", "This removes it from every device. It cannot be undone.",
             "Delete"},
            [this] { ++confirmed; }, &window);
        dialog->open();
        return dialog;
    }
    static GlassButton* button(AlertDialog* dialog, const char* name) {
        return dialog->findChild<GlassButton*>(name);
    }
    static void activate(QWidget* dialog) {
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }
    // The colour in a picture of the dialog 2.5 pt right of a button, where its focus ring is drawn.
    static QColor besideButton(const QImage& picture, QWidget* dialog, QWidget* button) {
        const double ring = GlassFocusRing::gap + GlassFocusRing::width / 2;
        return pixelAt(picture, QPointF(button->mapTo(dialog, QPoint(button->width(), 0))) +
                                    QPointF(ring, button->height() / 2.0));
    }
};

} // namespace

TEST_F(AlertDialogTest, IsDrawnWithTheGlassPiecesTheActionInTheDangerStyleAndCancelTheDefault) {
    QPointer<AlertDialog> dialog = open();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->objectName(), "test.confirmation");
    GlassButton* action = button(dialog, "confirm.destructive");
    GlassButton* cancel = button(dialog, "confirm.cancel");
    ASSERT_TRUE(action && cancel);
    EXPECT_EQ(action, dialog->actionButton());
    EXPECT_EQ(cancel, dialog->cancelButton());
    EXPECT_EQ(action->text(), "Delete");
    EXPECT_EQ(action->kind(), GlassButton::Kind::danger);
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_EQ(cancel->kind(), GlassButton::Kind::primary);
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_EQ(dialog->focusWidget(), cancel);
    EXPECT_LT(cancel->x(), action->x());

    // Only the program's own pieces and fonts: no platform label or button.
    EXPECT_TRUE(dialog->findChildren<QLabel*>().isEmpty());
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

    // The warning symbol in each scheme's warning colour, on a panel whose edge stands out from its
    // own fill.
    auto* panel = dialog->findChild<GlassPanel*>();
    ASSERT_TRUE(panel);
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const QImage image = Gallery::shoot(*dialog, "confirmation", scheme);
        const ScopedAppearance appearance(scheme);
        const QColor ink = pixelAt(
            image, symbol->mapTo(dialog.data(), QPointF(symbol->width() * 0.3, symbol->height() * 0.75)));
        EXPECT_TRUE(colorsNear(ink, Glass::current(GlassToken::warning), 8)) << describe(ink).toStdString();
        const double middle = panel->y() + panel->height() / 2.0;
        const QColor edge = pixelAt(image, {double(panel->x()), middle});
        const QColor inside = pixelAt(image, {panel->x() + 4.0, middle});
        EXPECT_FALSE(colorsNear(edge, inside, 3)) << describe(edge).toStdString();
    }
}

TEST_F(AlertDialogTest, ReturnEscapeAndCancelCloseItAndOnlyTheActionRunsIt) {
    for (const auto& close : std::vector<std::function<void(AlertDialog*)>>{
             [](AlertDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); },
             [](AlertDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
             [](AlertDialog* dialog) { dialog->cancelButton()->click(); },
             [](AlertDialog* dialog) {
                 dialog->reject();
             }}) {
        QPointer<AlertDialog> dialog = open();
        close(dialog);
        ASSERT_TRUE(dialog); // deleted later: its answer can still be read
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog);
    }
    EXPECT_EQ(confirmed, 0);

    QPointer<AlertDialog> dialog = open();
    dialog->actionButton()->click();
    EXPECT_EQ(confirmed, 1);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // The action with the keyboard focus is what Return chooses.
    dialog = open();
    dialog->actionButton()->setFocus();
    QTest::keyClick(dialog->actionButton(), Qt::Key_Return);
    EXPECT_EQ(confirmed, 2);
}

// Tab moves the focus from Cancel to the action and Return then runs it: the ring in the accent
// colour shows where the focus went, in both schemes; the focus the dialog gives Cancel when it opens
// shows none.
TEST_F(AlertDialogTest, TabShowsTheRingOnTheButtonThatReturnWouldPress) {
    QPointer<AlertDialog> dialog = open();
    activate(dialog);
    QAbstractButton* cancel = dialog->cancelButton();
    QAbstractButton* action = dialog->actionButton();
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const ScopedAppearance appearance(scheme);
        const QColor accent = Glass::current(GlassToken::accent);
        EXPECT_FALSE(colorsNear(besideButton(Gallery::render(*dialog, scheme), dialog, cancel), accent, 40));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), action);
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const QImage image = Gallery::shoot(*dialog, "confirmation-focus", scheme);
        const ScopedAppearance appearance(scheme);
        const QColor accent = Glass::current(GlassToken::accent);
        const QColor ring = besideButton(image, dialog, action);
        EXPECT_TRUE(colorsNear(ring, accent, 8)) << describe(ring).toStdString();
        EXPECT_FALSE(colorsNear(besideButton(image, dialog, cancel), accent, 40));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    const QImage back = Gallery::render(*dialog, ColorScheme::dark);
    const ScopedAppearance dark(ColorScheme::dark);
    EXPECT_TRUE(colorsNear(besideButton(back, dialog, cancel), Glass::current(GlassToken::accent), 8));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(confirmed, 0);
}

// Without a compositor the window is the panel, cut to its rounded corners: nothing of a square box
// stands around it. With one, the window is clear around the panel and large enough for its shadow.
// Each question asks as it shows: a compositor that stops or starts while the program runs changes
// the next one.
TEST_F(AlertDialogTest, TheWindowIsThePanelAloneWithOrWithoutACompositorAsItRunsAtEachShowing) {
    ScopedCompositor compositor(true);
    const auto expectComposited = [](AlertDialog* dialog) {
        auto* panel = dialog->findChild<GlassPanel*>();
        ASSERT_TRUE(panel);
        EXPECT_TRUE(dialog->testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_TRUE(dialog->mask().isEmpty());
        EXPECT_EQ(panel->width(), AlertDialog::panelWidth);
        EXPECT_GT(dialog->height() - panel->geometry().bottom(), 24); // room for the shadow below
        const QImage image = Gallery::shoot(*dialog, "confirmation-composited", ColorScheme::dark);
        EXPECT_LT(pixelAt(image, {panel->x() + 2.0, panel->y() + 2.0}).alpha(), 64); // beyond the corner
        const QColor shadow = pixelAt(image, {dialog->width() / 2.0, panel->geometry().bottom() + 12.0});
        EXPECT_GT(shadow.alpha(), 0);
        EXPECT_LT(shadow.alpha(), 255);
        EXPECT_EQ(pixelAt(image, {dialog->width() / 2.0, dialog->height() / 2.0}).alpha(), 255);
    };
    const auto expectPanelAlone = [](AlertDialog* dialog) {
        auto* panel = dialog->findChild<GlassPanel*>();
        ASSERT_TRUE(panel);
        EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(dialog->testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_EQ(panel->geometry(), dialog->rect());
        EXPECT_EQ(panel->width(), AlertDialog::panelWidth);
        const QRegion shape = dialog->mask();
        EXPECT_TRUE(shape.contains(dialog->rect().center()));
        EXPECT_TRUE(shape.contains(QPoint(dialog->width() / 2, 1)));
        for (const QPoint corner :
             {QPoint(1, 1), QPoint(dialog->width() - 2, 1), QPoint(1, dialog->height() - 2),
              QPoint(dialog->width() - 2, dialog->height() - 2)})
            EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
        for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
            const QImage image = Gallery::render(*dialog, scheme);
            EXPECT_EQ(pixelAt(image, {1, 1}).alpha(), 0);
            EXPECT_EQ(pixelAt(image, {dialog->width() / 2.0, dialog->height() / 2.0}).alpha(), 255);
        }
    };

    QPointer<AlertDialog> dialog = open();
    expectComposited(dialog);
    dialog->reject();

    compositor.setRunning(false); // it stops while the program runs
    dialog = open();
    expectPanelAlone(dialog);
    dialog->reject();

    compositor.setRunning(true);
    dialog = open();
    expectComposited(dialog);
    dialog->reject();
}

// An alert, where nothing is destroyed: the app's tile, no danger style, its action the default with
// the focus, after the button that dismisses it; with its action alone, Escape closes it too.
TEST_F(AlertDialogTest, AnAlertHasTheSameFormWithItsActionAsThePrimaryDefault) {
    QPointer<AlertDialog> offer =
        AlertDialog::makeAlert("test.offer",
                               {"Unlock with system authentication?",
                                "The key that opens your vault key is held by a system helper on "
                                "this device and used only after a successful system "
                                "authentication check. You can change this in Settings.",
                                "Turn On"},
                               QStringLiteral("Not Now"), &window);
    QObject::connect(offer, &QDialog::accepted, [this] { ++confirmed; });
    offer->open();
    GlassButton* action = button(offer, "alert.action");
    GlassButton* dismiss = button(offer, "alert.cancel");
    ASSERT_TRUE(action && dismiss);
    EXPECT_EQ(action, offer->actionButton());
    EXPECT_EQ(action->kind(), GlassButton::Kind::primary);
    EXPECT_EQ(dismiss->text(), "Not Now");
    EXPECT_EQ(dismiss->kind(), GlassButton::Kind::secondary);
    // Its pieces are named as an alert's, none as a confirmation's.
    EXPECT_TRUE(offer->findChildren<QWidget*>(QRegularExpression("^confirm\\.")).isEmpty());
    auto* title = offer->findChild<GlassText*>("alert.title");
    auto* message = offer->findChild<GlassText*>("alert.message");
    ASSERT_TRUE(title && message);
    EXPECT_EQ(title->text(), offer->title());
    EXPECT_EQ(message->text(), offer->message());
    EXPECT_TRUE(action->isDefault());
    EXPECT_EQ(offer->focusWidget(), action);
    EXPECT_LT(dismiss->x(), action->x());
    EXPECT_TRUE(offer->findChild<BrandMark*>("alert.symbol"));
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light})
        Gallery::shoot(*offer, "alert", scheme);
    QTest::keyClick(offer, Qt::Key_Return);
    EXPECT_FALSE(offer && offer->isVisible());
    EXPECT_EQ(confirmed, 1);

    QPointer<AlertDialog> notice = AlertDialog::makeAlert(
        "test.notice", {"Sync Notice", "Kept your copy.", "OK"}, std::nullopt, &window);
    QObject::connect(notice, &QDialog::accepted, [this] { ++confirmed; });
    notice->open();
    EXPECT_FALSE(notice->cancelButton());
    EXPECT_EQ(notice->findChildren<GlassButton*>().size(), 1);
    QTest::keyClick(notice, Qt::Key_Escape);
    EXPECT_FALSE(notice && notice->isVisible());
    EXPECT_EQ(confirmed, 1);
}

// An alert's one button is its only stop: Tab stays on it, and it shows the ring from then on.
TEST_F(AlertDialogTest, TheSingleButtonOfAnAlertShowsTheFocusThatTabLeavesOnIt) {
    QPointer<AlertDialog> notice = AlertDialog::makeAlert(
        "test.notice", {"Sync Notice", "Kept your copy.", "OK"}, std::nullopt, &window);
    notice->open();
    activate(notice);
    const TabWalk walk(*notice);
    ASSERT_EQ(walk.stops().size(), 1);
    EXPECT_EQ(walk.stops().front().widget, notice->actionButton());
    EXPECT_TRUE(walk.unseen().isEmpty()) << walk.unseen().join(", ").toStdString();
}
