/*
 * Checks the widgets for one-time codes, countdown, password strength and QR codes, through their
 * static helpers and through rendered pixels. Time is injected: TOTPRow reads a clock that the
 * tests move by hand, and a call to tick then brings the code, the ring and the accessible name up
 * to date together. Expected colours come from Glass tokens, and QR images are sampled module by
 * module. The last test puts the widgets on one sheet to be looked at.
 */
#include "App/design/CountdownRing.h"
#include "App/design/Glass.h"
#include "App/design/QRCodeView.h"
#include "App/design/StrengthMeter.h"
#include "App/design/TOTPRow.h"
#include "App/design/TextRun.h"
#include "QuiventraKit/tools/PasswordGenerator.h"
#include "tests/design/GlassTestSupport.h"
#include "tests/design/WidgetSheet.h"
#include "tests/support/ManualClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

// RFC 6238's SHA-1 key; at 1234567890 its 8-digit code is 89005924 and a period has just begun.
const QString eightDigits = "otpauth://totp/Test?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&digits=8";
// The same secret as in eightDigits, as a bare key in groups of four, so the spaces have to be
// ignored when it is read.
const QString bareKey = "GEZD GNBV GY3T QOJQ GEZD GNBV GY3T QOJQ";
// A multiple of 30 (41152263 × 30), so a 30-second period starts exactly here and its full length
// remains.
constexpr qint64 periodStart = 1234567890;

const GlassEnvironment dark{ColorScheme::dark, false, false, TrimColor::fromHex("#2563eb")};

// A clock the test moves by hand, at the start of a period.
struct PeriodClock : test::ManualClock {
    PeriodClock() { now = QDateTime::fromSecsSinceEpoch(periodStart, Qt::UTC); }
};

TEST(TOTPDisplayTests, SplitsTheCodeIntoTwoHalvesAndSpeaksItWhole) {
    const std::optional<TOTPDisplay> display = TOTPRow::display(eightDigits, periodStart);
    ASSERT_TRUE(display);
    EXPECT_EQ(display->code, "89005924");
    EXPECT_EQ(display->grouped(), "8900 5924");
    EXPECT_EQ(display->remaining, 30);
    EXPECT_EQ(display->spokenLabel(), "One-time code 89005924, 30 seconds left");
    EXPECT_EQ((TOTPDisplay{"123456", 9, 30}).grouped(), "123 456");
    // With an odd number of digits the second half gets the extra one: 7 splits into 3 and 4.
    EXPECT_EQ((TOTPDisplay{"1234567", 9, 30}).grouped(), "123 4567");
}

TEST(TOTPDisplayTests, TurnsToDangerForTheLastFiveSeconds) {
    // 24 seconds into the period leaves 6 and 25 leaves 5, the two values on either side of the
    // danger limit.
    const std::optional<TOTPDisplay> sixLeft = TOTPRow::display(bareKey, periodStart + 24);
    const std::optional<TOTPDisplay> fiveLeft = TOTPRow::display(bareKey, periodStart + 25);
    ASSERT_TRUE(sixLeft && fiveLeft);
    EXPECT_EQ(sixLeft->remaining, 6);
    EXPECT_EQ(fiveLeft->remaining, 5);
    EXPECT_FALSE(sixLeft->danger());
    EXPECT_TRUE(fiveLeft->danger());
    EXPECT_EQ(TOTPRow::codeColor(*sixLeft, dark), Glass::color(GlassToken::t1, dark));
    EXPECT_EQ(TOTPRow::codeColor(*fiveLeft, dark), Glass::color(GlassToken::danger, dark));
    // The ring picks its colour separately from the code text, so both are checked to switch at
    // the same second.
    EXPECT_EQ(CountdownRing::arcColor(6, dark), Glass::color(GlassToken::accent, dark));
    EXPECT_EQ(CountdownRing::arcColor(5, dark), Glass::color(GlassToken::danger, dark));
}

TEST(TOTPDisplayTests, GivesNothingForAnUnreadableKey) {
    // The first two keys cannot be read as Base32. The last two have a readable secret but are
    // refused for the counter-based hotp type and for a digit count of 9.
    for (const char* key :
         {"", "not base32!", "otpauth://hotp/x?secret=GEZDGNBV", "otpauth://totp/x?secret=GEZDGNBV&digits=9"})
        EXPECT_FALSE(TOTPRow::display(key, periodStart)) << key;
}

TEST(TOTPRowTests, FollowsTheInjectedClockAndCopiesTheCurrentCode) {
    PeriodClock time;
    // The row goes on reading time.now through this clock at later ticks, so time must outlive it.
    // Declaring time first ensures that.
    TOTPRow row(eightDigits, time.clock());
    QSignalSpy copies(&row, &TOTPRow::copyRequested);
    ASSERT_NE(row.codeButton(), nullptr);
    EXPECT_EQ(row.codeButton()->accessibleName(), "One-time code 89005924, 30 seconds left");
    EXPECT_EQ(row.codeButton()->accessibleDescription(), "Copies the code");
    EXPECT_EQ(row.ring()->remaining(), 30);

    // Moving the clock by hand and calling tick makes the change take effect at once, without
    // waiting for a real timer.
    time.now = time.now.addSecs(25);
    row.tick();
    EXPECT_TRUE(row.current()->danger());
    EXPECT_EQ(row.ring()->remaining(), 5);
    EXPECT_EQ(row.codeButton()->accessibleName(), "One-time code 89005924, 5 seconds left");

    // The next period brings a new code and a full ring.
    time.now = time.now.addSecs(5);
    row.tick();
    EXPECT_NE(row.current()->code, "89005924");
    EXPECT_EQ(row.ring()->remaining(), 30);
    // Checked straight after the tick: at a new period the ring has to jump to full, not sweep
    // back up through values in between.
    EXPECT_DOUBLE_EQ(row.ring()->shownProgress(), 1.0);

    row.resize(300, 50);
    row.show();
    // Clicks 5 pixels from the right edge, so the whole width of the button has to copy and not
    // just the digits.
    QTest::mouseClick(row.codeButton(), Qt::LeftButton, {}, QPoint(row.codeButton()->width() - 5, 10));
    ASSERT_EQ(copies.size(), 1);
    // The signal carries the plain code and not the grouped form, so no space ends up in the
    // copied text.
    EXPECT_EQ(copies[0][0].toString(), row.current()->code);
    EXPECT_EQ(copies[0][1].toString(), "Code");
    EXPECT_TRUE(copies[0][2].toBool());
}

TEST(TOTPRowTests, AnUnreadableKeyShowsTheMessageAndOffersNothingToClick) {
    PeriodClock time;
    TOTPRow row("not a key!", time.clock());
    row.show();
    QApplication::processEvents();
    EXPECT_EQ(row.codeButton(), nullptr);
    EXPECT_FALSE(row.current());
    const QList<QAbstractButton*> buttons = row.findChildren<QAbstractButton*>();
    // Button children may exist as long as none is visible, which is why events are processed
    // before this check.
    for (const QAbstractButton* button : buttons)
        EXPECT_FALSE(button->isVisible());
    // Looks for a visible child by its accessible name, so the test does not depend on which
    // widget carries the message.
    bool messageShown = false;
    for (const QWidget* child : row.findChildren<QWidget*>())
        messageShown |= child->isVisible() && child->accessibleName() == TOTPRow::invalidKeyMessage;
    EXPECT_TRUE(messageShown);
}

TEST(CountdownRingTests, ProgressIsTheShareLeftAndNothingWithoutAPeriod) {
    EXPECT_DOUBLE_EQ(CountdownRing::progress(15, 30), 0.5);
    EXPECT_DOUBLE_EQ(CountdownRing::progress(30, 30), 1.0);
    // A period of zero or less gives 0 instead of dividing by it.
    EXPECT_DOUBLE_EQ(CountdownRing::progress(7, 0), 0.0);
    EXPECT_DOUBLE_EQ(CountdownRing::progress(7, -5), 0.0);

    // Without a period no arc is drawn, only the track and the number.
    CountdownRing ring(7, 0);
    const QImage image = test::Gallery::render(ring, ColorScheme::dark);
    // Glass::current resolves against the appearance in force, so dark is set here to match the
    // scheme of the rendered image.
    const test::ScopedAppearance appearance(ColorScheme::dark);
    const QColor top = test::pixelAt(image, {15, 1.5});
    EXPECT_TRUE(test::colorsNear(top, Glass::current(GlassToken::border), 12))
        << test::describe(top).toStdString();
}

TEST(StrengthMeterTests, LightsSegmentsUpToTheScoreInItsColour) {
    // Score s lights s + 1 of the five segments, so score 0 still shows one. The lit ones share a
    // colour: danger for 0, warning for 1 and 2, and accentText for 3 and 4.
    const auto colors = [](int score) {
        QList<QColor> lit;
        for (int i = 0; i < StrengthMeter::segments; ++i)
            lit.append(StrengthMeter::segmentColor(i, score, dark));
        return lit;
    };
    const QColor off = Glass::color(GlassToken::border, dark),
                 danger = Glass::color(GlassToken::danger, dark),
                 warning = Glass::color(GlassToken::warning, dark),
                 strong = Glass::color(GlassToken::accentText, dark);
    EXPECT_EQ(colors(0), (QList<QColor>{danger, off, off, off, off}));
    EXPECT_EQ(colors(1), (QList<QColor>{warning, warning, off, off, off}));
    EXPECT_EQ(colors(2), (QList<QColor>{warning, warning, warning, off, off}));
    EXPECT_EQ(colors(3), (QList<QColor>{strong, strong, strong, strong, off}));
    EXPECT_EQ(colors(4), (QList<QColor>{strong, strong, strong, strong, strong}));
}

TEST(StrengthMeterTests, CaptionsTheRoundedBitsAndSpeaksOnlyTheWord) {
    // Halves round up, so 72.5 gives 73. Formatting with printf's %.0f would round the half to
    // even and give 72.
    EXPECT_EQ(StrengthMeter::caption("Strong", 72.5), "Strong · about 73 bits");
    EXPECT_EQ(StrengthMeter::caption("Strong", 72.4), "Strong · about 72 bits");
    EXPECT_EQ(StrengthMeter::caption("Very weak", 0), "Very weak · about 0 bits");
    EXPECT_EQ(StrengthMeter::caption("Strong", std::nullopt), "Strong");
    const StrengthMeter meter(3, "Strong", 72.5);
    EXPECT_EQ(meter.accessibleName(), "Strength: Strong");
}

// The 15 format bits beside the top-left finder pattern, read as a decoder does.
int formatBits(const QImage& image) {
    // Samples the middle of a module, away from its edges: with 8-pixel modules, module 2 is read
    // at 2 × 8 + 4 = 20.
    const auto dark = [&](int x, int y) {
        const int p = QRCodeView::modulePixels;
        return qGray(image.pixel(x * p + p / 2, y * p + p / 2)) < 128;
    };
    int bits = 0;
    const auto take = [&](int x, int y) {
        // Shifts the earlier bits left, so the first module read becomes the highest of the 15
        // bits.
        bits = (bits << 1) | (dark(x, y) ? 1 : 0);
    };
    // Goes right along row 8 and then up column 8. Column 6 and row 6 are left out because they
    // hold the timing patterns, which leaves 6 + 3 + 6 = 15 modules.
    for (int x = 0; x < 6; ++x)
        take(x, 8);
    take(7, 8);
    take(8, 8);
    take(8, 7);
    for (int y = 5; y >= 0; --y)
        take(8, y);
    return bits;
}

TEST(QRCodeImage, EncodesWithCorrectionMInEightPixelModules) {
    const QImage image = QRCodeView::makeImage(eightDigits);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width() % QRCodeView::modulePixels, 0);
    const int modules = image.width() / QRCodeView::modulePixels;
    // A QR symbol of version v has 17 + 4v modules a side, 21 for version 1. Meeting this shows
    // that the image holds the bare symbol, without a quiet zone.
    EXPECT_EQ((modules - 17) % 4, 0);
    EXPECT_EQ(image.height(), image.width());
    // The finder pattern's dark corner module and the light ring inside it.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    // Pixel 7 is the last one of the corner module, so the module's full 8 pixels are dark. Pixel
    // 12 is the middle of module 1.
    EXPECT_EQ(image.pixelColor(7, 7), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(8 + 4, 8 + 4), QColor(Qt::white));
    // Correction level M, whichever of the eight masks was chosen.
    const QList<int> levelM{0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0};
    EXPECT_TRUE(levelM.contains(formatBits(image))) << std::hex << formatBits(image);
    // Too much text for any QR code gives none.
    EXPECT_TRUE(QRCodeView::makeImage(QString(4000, 'x')).isNull());
}

TEST(QRCodeViewTests, KeepsAPureWhiteMarginInDarkAppearance) {
    QRCodeView view(eightDigits, 180);
    view.resize(view.sizeHint());
    // The 180 of the code plus a margin of 10 on both sides makes 200.
    EXPECT_EQ(view.sizeHint(), QSize(200, 200));
    EXPECT_EQ(view.accessibleName(), "QR code for your authenticator app");
    const QImage image = test::Gallery::shoot(view, "qr-code", ColorScheme::dark, Qt::black);
    // Four points lie in the middle of the margins and two at its inner corners. 9.5 falls in the
    // last margin pixel, as the code starts at 10, and 190.5 in the first one after the code ends.
    for (const QPointF point : {QPointF(100, 5), QPointF(5, 100), QPointF(195, 100), QPointF(100, 195),
                                QPointF(9.5, 9.5), QPointF(190.5, 190.5)})
        EXPECT_EQ(test::pixelAt(image, point), QColor(Qt::white)) << point.x() << "," << point.y();
    // The card's rounded corner lets the background through; the first module is dark and sharp.
    EXPECT_EQ(test::pixelAt(image, {0.5, 0.5}), QColor(Qt::black));
    EXPECT_EQ(test::pixelAt(image, {10.5, 10.5}), QColor(Qt::black));
    // The card must look the same in both appearances, because many scanners expect dark modules
    // on a light ground.
    EXPECT_EQ(test::Gallery::render(view, ColorScheme::light, Qt::black), image);

    // Text that cannot be encoded gives a view of zero size, so no blank card takes up room in a
    // layout.
    QRCodeView none(QString(4000, 'x'), 180);
    EXPECT_FALSE(none.hasCode());
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
}

TEST(CodeWidgetGallery, CodeRowsRingsMetersAndQRCode) {
    test::WidgetSheet sheet(420);
    PeriodClock time;
    sheet.add("One-time code, 30 s left", new TOTPRow(eightDigits, time.clock()));
    // Moves the shared clock, so the next row is built with 30 - 25 = 5 seconds left.
    time.now = time.now.addSecs(25);
    sheet.add("One-time code, 5 s left (danger)", new TOTPRow(bareKey, time.clock()));
    sheet.add("Unreadable key", new TOTPRow("not a key!", time.clock()));
    for (const char* password : {"abc", "Summer2024", "correct-horse-battery", "Zq8#wL2!vR9@kT4$mN7%"}) {
        // Score, label and bits come from the estimator, so the captions on the sheet follow a
        // change in its scoring.
        const PasswordStrength strength = PasswordGenerator::estimateStrength(QString::fromUtf8(password));
        sheet.add(QStringLiteral("Strength of %1 (score %2)").arg(password).arg(strength.score),
                  new StrengthMeter(strength.score, strength.label, strength.entropyBits));
    }
    sheet.add("Strength without bits", new StrengthMeter(2, "Fair", std::nullopt));
    sheet.add("QR code", new QRCodeView(eightDigits, 160));
    const auto images = sheet.shootBoth("code-widgets");
    EXPECT_FALSE(images[1].isNull());
}

} // namespace
} // namespace quiventra
