/*
 * Checks that an icon made late draws the same as the icon it stands for, and that the
 * application's proxy style shows the same standard icons as its base style. Icons are compared as
 * small pictures through image(). The last test looks at the process itself, to see that a plain
 * menu bar loads no image plugin.
 */
#include "App/design/DeferredIconEngine.h"
#include "tests/design/GlassTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOption>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

QImage image(const QIcon& icon) {
    // A fixed ratio of 1.0 and one pixel format make the pictures comparable whatever the scale of
    // the screen.
    return icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(DeferredIconEngine, MakesItsIconOnceWhenFirstDrawnAndDrawsWhatItMade) {
    QPixmap red(16, 16);
    red.fill(Qt::red);
    int made = 0;
    auto* engine = new DeferredIconEngine([&] {
        ++made;
        return QIcon(red);
    });
    // The icon owns the engine from here on and the copy shares it, so the bare pointer is good
    // for as long as the icon lives.
    const QIcon icon(engine);
    QIcon copy = icon;
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(engine->isMade());

    EXPECT_EQ(image(icon), red.toImage().convertToFormat(QImage::Format_ARGB32));
    // The made icon has one pixmap of 16, which is not scaled up to the 64 asked for.
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(16, 16));
    EXPECT_FALSE(icon.isNull());
    EXPECT_TRUE(engine->isMade());
    copy.detach(); // a clone of the engine, sharing what was made
    EXPECT_EQ(image(copy), image(icon));
    EXPECT_EQ(made, 1);
}

TEST(GlassStyleIcons, LookAsThePlatformStylesDo) {
    const auto* glass = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_TRUE(glass);
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    for (const QStyle::StandardPixmap icon :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_MessageBoxWarning, QStyle::SP_ArrowBack}) {
        EXPECT_EQ(image(glass->standardIcon(icon)), image(glass->baseStyle()->standardIcon(icon))) << icon;
        EXPECT_EQ(image(glass->standardIcon(icon, &rightToLeft)),
                  image(glass->baseStyle()->standardIcon(icon, &rightToLeft)))
            << icon;
    }
}

// Reading one of the platform style's icons loads every image format plugin (each its own test
// process here, so none was loaded before).
TEST(GlassStyleIcons, AMainWindowsMenuBarReadsNoIconWhenMade) {
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.show();
    QCoreApplication::processEvents();
    // Linux lists the files mapped into the process here, so a loaded plugin library shows by its
    // path.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/imageformats/"));
}

} // namespace
} // namespace quiventra
