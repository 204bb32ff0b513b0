/*
 * Draws the whole symbol table on one sheet, a picture to look over, and asserts only that the
 * background is right and the first symbol has ink. SymbolSheet takes its size from the table when
 * it is made and its colours from the current appearance when it is painted, so one sheet serves
 * both schemes.
 */
#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/SymbolImage.h"
#include "App/design/SymbolTable.h"
#include "tests/design/GlassTestSupport.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

// Every symbol of the table with its name, for looking the icon choices over.
class SymbolSheet : public QWidget {
public:
    static constexpr int columns = 4, cellWidth = 260, cellHeight = 30;

    SymbolSheet() {
        // Rounds up, so a last row that is not full still gets its height: 9 names make (9 + 3) /
        // 4 = 3 rows.
        const auto rows = (SymbolTable::symbolNames().size() + columns - 1) / columns;
        resize(columns * cellWidth, static_cast<int>(rows) * cellHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Glass::current(GlassToken::panelSolid));
        painter.setFont(GlassFonts::mono(TextStyle::caption));
        painter.setPen(Glass::current(GlassToken::t2));
        const QStringList names = SymbolTable::symbolNames();
        for (int i = 0; i < names.size(); ++i) {
            // The cells fill row by row: name 5 is in column 1 of row 1, at (260, 30).
            const QRectF cell((i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight);
            SymbolImage::paint(painter, QRectF(cell.left() + 8, cell.top() + 6, 18, 18), names[i], 16,
                               Glass::current(GlassToken::t1));
            // Starting at 34 clears the symbol, whose square ends at 8 + 18 = 26.
            painter.drawText(cell.adjusted(34, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, names[i]);
        }
    }
};

TEST(SymbolGallery, EverySymbolIsDrawnInBothSchemes) {
    SymbolSheet sheet;
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const QImage image = test::Gallery::shoot(sheet, "symbols", scheme);
        // The first cell's symbol is drawn in the primary text colour over the solid panel.
        const test::ScopedAppearance appearance(scheme);
        // A point at the top right of the first cell, away from the symbol's square and above the
        // line of text.
        EXPECT_TRUE(test::colorsNear(test::pixelAt(image, {SymbolSheet::cellWidth - 1, 1}),
                                     Glass::current(GlassToken::panelSolid)));
        // Counts over the 18 by 18 square at (8, 6) that paintEvent() gives the first symbol.
        int inked = 0;
        for (int y = 6; y < 24; ++y)
            for (int x = 8; x < 26; ++x)
                inked += test::colorsNear(test::pixelAt(image, {double(x), double(y)}),
                                          Glass::current(GlassToken::t1), 8);
        EXPECT_GT(inked, 20);
    }
}

} // namespace
} // namespace quiventra
