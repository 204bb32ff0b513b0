/*
 * Checks that work handed to AfterFirstPaint runs exactly once: after the window's first paint, or
 * when the time limit passes without one. Real Qt events drive the painting, while a manual timer
 * source moves the limit forward by hand, so no test waits it out. The callback records how many
 * paints the child had received when it ran, which shows what set it off.
 */
#include "tests/security/ManualTimerSource.h"

#include "App/desktop/AfterFirstPaint.h"

#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace quiventra;
using namespace std::chrono_literals;

namespace {

// Counts the paint events a widget receives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a paint and 0 for anything else; returning false lets the
        // event go on to the widget.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Member order matters: childPaints is built from child, which window owns as its parent.
struct Painted {
    ManualTimerSource timers;
    QWidget window;
    QWidget* child = new QWidget(&window);
    PaintCount childPaints{*child};
    int runs = 0;
    // Stays -1 until the work runs, so 0 means it ran with no paint before it.
    int paintsBeforeRun = -1;

    // The callback captures this, so the Painted must outlive the returned object.
    std::unique_ptr<AfterFirstPaint> after() {
        return std::make_unique<AfterFirstPaint>(window, timers, [this] {
            ++runs;
            paintsBeforeRun = childPaints.paints;
        });
    }
};

TEST(AfterFirstPaint, RunsOnceRightAfterTheFirstPaintOfAnythingInTheWindow) {
    Painted painted;
    painted.window.resize(200, 100);
    painted.child->setGeometry(0, 0, 200, 100);
    const auto after = painted.after();
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.runs, 0); // nothing shows, nothing painted

    painted.window.show();
    EXPECT_EQ(painted.runs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted.runs == 1; }));
    EXPECT_GE(painted.paintsBeforeRun, 1);
    EXPECT_TRUE(after->hasRun());

    painted.child->repaint();
    // Reaching the limit after the paint must not run the work a second time.
    painted.timers.advance(AfterFirstPaint::latest);
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.runs, 1);
}

TEST(AfterFirstPaint, AWindowNeverPaintedGetsTheWorkAtTheLatestAndAnotherWindowsPaintDoesNotCount) {
    Painted painted;
    const auto after = painted.after();
    QWidget other;
    PaintCount otherPaints(other);
    other.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherPaints.paints > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.runs, 0);

    // Stops 1 ms short of the limit, so the next step lands exactly on it.
    painted.timers.advance(AfterFirstPaint::latest - 1ms);
    EXPECT_EQ(painted.runs, 0);
    painted.timers.advance(1ms);
    EXPECT_EQ(painted.runs, 1);
    EXPECT_EQ(painted.paintsBeforeRun, 0);

    painted.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted.childPaints.paints > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.runs, 1);
}

TEST(AfterFirstPaint, GoneBeforeThePaintItNeverRuns) {
    Painted painted;
    auto after = painted.after();
    painted.window.show();
    // Destroyed after show() but before the event loop runs again.
    after.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted.childPaints.paints > 0; }));
    QCoreApplication::processEvents();
    painted.timers.advance(AfterFirstPaint::latest);
    EXPECT_EQ(painted.runs, 0);
    EXPECT_EQ(painted.timers.pendingCount(), 0u);
}

} // namespace
