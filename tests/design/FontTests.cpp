/*
 * Checks GlassFonts at three depths: the weight and size tables, the QFont objects built from
 * them, and the faces Qt really loads. For the last, the raw 'name' table of a loaded face goes
 * through FontNameTable, so the name comes from the font data and not from what was asked for. The
 * parser is then tested alone on hand-built bytes, without a font.
 */
#include "App/design/GlassFonts.h"
#include "QuiventraKit/platform/ResourceBundle.h"
#include "tests/design/FontNameTable.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

const QStringList shippedFaces = {
    "IBMPlexSans",       "IBMPlexSans-Medm", "IBMPlexSans-SmBld",  "IBMPlexSans-Bold",
    "GeistMono-Regular", "GeistMono-Medium", "GeistMono-SemiBold",
};

// Weights without a face of their own take a neighbour: in the sans family the four from
// ultraLight to regular share one face, and heavy and black share the bold one. The mono family
// ships no bold face, so bold and black end at SemiBold.
TEST(GlassFontsTests, WeightsMapToThePostScriptNamesOfTheFaces) {
    const std::pair<FontWeight, const char*> sans[] = {
        {FontWeight::ultraLight, "IBMPlexSans"},  {FontWeight::thin, "IBMPlexSans"},
        {FontWeight::light, "IBMPlexSans"},       {FontWeight::regular, "IBMPlexSans"},
        {FontWeight::medium, "IBMPlexSans-Medm"}, {FontWeight::semibold, "IBMPlexSans-SmBld"},
        {FontWeight::bold, "IBMPlexSans-Bold"},   {FontWeight::heavy, "IBMPlexSans-Bold"},
        {FontWeight::black, "IBMPlexSans-Bold"},
    };
    for (const auto& [weight, name] : sans)
        EXPECT_EQ(GlassFonts::sansName(weight), QLatin1String(name));
    const std::pair<FontWeight, const char*> mono[] = {
        {FontWeight::light, "GeistMono-Regular"}, {FontWeight::regular, "GeistMono-Regular"},
        {FontWeight::medium, "GeistMono-Medium"}, {FontWeight::semibold, "GeistMono-SemiBold"},
        {FontWeight::bold, "GeistMono-SemiBold"}, {FontWeight::black, "GeistMono-SemiBold"},
    };
    for (const auto& [weight, name] : mono)
        EXPECT_EQ(GlassFonts::monoName(weight), QLatin1String(name));
}

TEST(GlassFontsTests, TheTypeScaleGivesEachStyleItsSize) {
    const std::pair<TextStyle, double> scale[] = {
        {TextStyle::largeTitle, 26}, {TextStyle::title, 22},      {TextStyle::title2, 17},
        {TextStyle::title3, 15},     {TextStyle::headline, 13.5}, {TextStyle::subheadline, 12.5},
        {TextStyle::body, 13.5},     {TextStyle::callout, 13},    {TextStyle::footnote, 12},
        {TextStyle::caption, 11.5},  {TextStyle::caption2, 11},
    };
    for (const auto& [style, size] : scale)
        EXPECT_DOUBLE_EQ(GlassFonts::size(style), size);
    // A value outside the enum falls back to 13.5, the size of body text.
    EXPECT_DOUBLE_EQ(GlassFonts::size(static_cast<TextStyle>(99)), 13.5);
}

// The font asks for the fractional size; Qt's font engines round it to whole device pixels, so at a
// device pixel ratio of 1 a 13.5 pt face is drawn at 14 pixels. Tracking is kept in 1/64 pixels.
TEST(GlassFontsTests, FontsAskForTheirSizeInLogicalPixelsWithFractions) {
    // Undoes the point conversion: at 96 dpi a 13.5 pixel font holds 10.125 points, and 10.125 *
    // 96 / 72 is 13.5 again.
    const auto pixels = [](const QFont& font) {
        return font.pointSizeF() * QFontMetricsF(font).fontDpi() / 72;
    };
    EXPECT_NEAR(pixels(GlassFonts::sans(TextStyle::body)), 13.5, 0.001);
    EXPECT_NEAR(pixels(GlassFonts::sans(TextStyle::headline, FontWeight::semibold)), 13.5, 0.001);
    EXPECT_NEAR(pixels(GlassFonts::mono(TextStyle::caption2, FontWeight::medium)), 11, 0.001);
    EXPECT_NEAR(pixels(GlassFonts::title()), 22, 0.001);
    // The tolerance is one whole tracking step, 0.015625: -0.44 is -28.16 steps and can come back
    // as -28/64, which is -0.4375.
    EXPECT_NEAR(GlassFonts::title().letterSpacing(), -0.44, 1 / 64.0);
    EXPECT_EQ(GlassFonts::title().letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_NEAR(pixels(GlassFonts::display()), 22, 0.001);
    EXPECT_NEAR(GlassFonts::display().letterSpacing(), -0.484, 1 / 64.0);
}

TEST(GlassFontsTests, TheResourceFolderHoldsTheSevenFacesUnderTheirPostScriptNames) {
    const QString fonts = QDir(ResourceBundle::directory()).filePath("fonts");
    QStringList names;
    // Loads the files directly, without the font database, so this result does not depend on
    // registration. The size 12 has no bearing on the name table.
    for (const QString& file : QDir(fonts).entryList({"*.ttf"}, QDir::Files))
        names.append(
            FontNameTable::postScriptName(QRawFont(QDir(fonts).filePath(file), 12).fontTable("name")));
    for (const QString& face : shippedFaces)
        EXPECT_TRUE(names.contains(face))
            << face.toStdString() << " is not among the font files of " << fonts.toStdString();
}

TEST(GlassFontsTests, EachNameFindsItsOwnRegisteredFace) {
    for (const QString& face : shippedFaces) {
        // Qt can substitute another font without an error when a family is not found; the name
        // read from the resolved face exposes that.
        const QRawFont raw = QRawFont::fromFont(GlassFonts::named(face, 13.5));
        EXPECT_EQ(FontNameTable::postScriptName(raw.fontTable("name")), face);
    }
}

TEST(GlassFontsTests, AFolderWithoutFontFilesRegistersNothingAndFontsStillWork) {
    QTemporaryDir empty;
    EXPECT_EQ(GlassFonts::registerFonts(empty.path()), 0);
    // This path is not created, so a missing folder must behave like an empty one.
    EXPECT_EQ(GlassFonts::registerFonts(empty.filePath("missing")), 0);
    EXPECT_GT(QFontMetricsF(GlassFonts::mono(TextStyle::caption2)).height(), 0);
}

TEST(FontNameTableTests, AShortOrMalformedTableGivesNoName) {
    EXPECT_TRUE(FontNameTable::postScriptName({}).isEmpty());
    // The header promises five records but the data ends after 6 bytes, so the first record, which
    // needs bytes 6 to 17, already stops the loop.
    EXPECT_TRUE(FontNameTable::postScriptName(QByteArray("\0\0\0\x05\0\x06", 6)).isEmpty());
    // One record claiming a string past the end of the table.
    QByteArray table("\0\0\0\x01\0\x12"
                     "\0\x03\0\x01\x04\x09\0\x06\0\x40\0\0",
                     18);
    EXPECT_TRUE(FontNameTable::postScriptName(table).isEmpty());
    table.append(QByteArray("\0A\0b", 4));
    // Byte 15 is the low byte of the record's length. At 64 the string would end at 18 + 64 = 82
    // in an 18-byte table; at 4 it ends at 22, the size after the append.
    table[15] = 4; // the length now fits
    EXPECT_EQ(FontNameTable::postScriptName(table), QStringLiteral("Ab"));
}

} // namespace
} // namespace quiventra
