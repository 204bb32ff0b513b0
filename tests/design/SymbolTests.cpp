/*
 * Checks the table that gives symbol names their icon files, and the drawing of those icons.
 * Pictures are read pixel by pixel, for their tint and for how much of them is inked. An unknown
 * name is no error: filled() gives it back unchanged and image() answers with a null picture.
 */
#include "App/design/SymbolImage.h"
#include "App/design/SymbolTable.h"
#include "App/design/SymbolView.h"
#include "tests/design/GlassTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

TEST(SymbolTableTests, EverySymbolHasItsIconInTheResourceFolder) {
    // Without the folder the loop would report one symbol after another as missing; this stops at
    // the common cause.
    ASSERT_FALSE(SymbolImage::iconDirectory().isEmpty());
    for (const QString& name : SymbolTable::symbolNames())
        EXPECT_TRUE(SymbolImage::isAvailable(name))
            << name.toStdString() << " → " << SymbolTable::iconFile(name).toStdString();
}

TEST(SymbolTableTests, FilledVariantsExistOnlyWhereTheTableHasThem) {
    EXPECT_EQ(SymbolTable::filled("star"), "star.fill");
    EXPECT_EQ(SymbolTable::filled("square.grid.2x2"), "square.grid.2x2.fill");
    EXPECT_EQ(SymbolTable::filled("tray"), "tray.fill");
    // A name that is filled already, has no filled variant or is unknown comes back as it is, so a
    // caller need not ask first.
    EXPECT_EQ(SymbolTable::filled("key.fill"), "key.fill");
    EXPECT_EQ(SymbolTable::filled("note.text"), "note.text");
    EXPECT_EQ(SymbolTable::filled("no.such.symbol"), "no.such.symbol");
}

TEST(SymbolImageTests, ASymbolIsDrawnInItsTintAndAnUnknownOneNotAtAll) {
    const QImage key = SymbolImage::image("key.fill", 16, QColor(37, 99, 235), 2);
    ASSERT_FALSE(key.isNull());
    // A size of 16 at a ratio of 2 gives 32 pixels a side.
    EXPECT_EQ(key.size(), QSize(32, 32));
    int tinted = 0;
    for (int y = 0; y < key.height(); ++y)
        for (int x = 0; x < key.width(); ++x) {
            const QColor pixel = key.pixelColor(x, y);
            // Pixels on the symbol's rim are partly transparent and their colour may be rounded,
            // so the tint is asked of fully opaque ones only.
            if (pixel.alpha() == 255) {
                ++tinted;
                EXPECT_TRUE(test::colorsNear(pixel, QColor(37, 99, 235), 1))
                    << test::describe(pixel).toStdString();
            }
        }
    // Without this a picture with no opaque pixel would pass the loop.
    EXPECT_GT(tinted, 50);
    EXPECT_TRUE(SymbolImage::image("no.such.symbol", 16, Qt::black, 1).isNull());
}

// The copy symbol sits beside outline symbols in the detail and the generator: it is drawn as outlines,
// its middle left clear, so at 12 px it does not read as a filled blob.
TEST(SymbolImageTests, TheCopySymbolIsAnOutline) {
    const QImage copy = SymbolImage::image("square.on.square", 48, Qt::black, 1);
    ASSERT_FALSE(copy.isNull());
    int inked = 0;
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x)
            inked += copy.pixelColor(x, y).alpha() > 128;
    EXPECT_EQ(copy.pixelColor(24, 24).alpha(), 0);
    // The limit is 48 × 48 / 3 = 768 inked pixels, counting those more than half opaque.
    EXPECT_LT(inked, copy.width() * copy.height() / 3);
}

TEST(SymbolImageTests, TheSymbolViewKeepsItsNameReadable) {
    SymbolView view("lock.shield.fill", 14, GlassToken::t2);
    // The name can be read as a Qt property, so code that knows just the QObject can tell which
    // symbol is shown.
    EXPECT_EQ(view.property("systemImage").toString(), "lock.shield.fill");
    EXPECT_EQ(view.sizeHint(), QSize(14, 14));
}

} // namespace
} // namespace quiventra
