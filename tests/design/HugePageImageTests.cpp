/*
 * Paints the same sample on an image from HugePageImage::make and on an ordinary QImage and
 * expects them to match in format, line length and pixels. For the cases marked as mapped alone it
 * then looks up the address of the pixels in /proc/self/smaps. That shows whether the mapping
 * carries the huge page advice and whether it outlives the first image but not the last copy.
 */
#include "App/design/HugePageImage.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

// The lines of /proc/self/smaps that describe the mapping holding `address`; empty when none does.
QList<QByteArray> mappingOf(const void* address) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<quintptr>(address);
    QList<QByteArray> found;
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // "start-end perms ..." opens a mapping; "Name: value" lines describe it.
        const QByteArray first = line.left(line.indexOf(' '));
        // In "7f00-7f80 r--p" the part before the space holds a dash and two hexadecimal numbers.
        // For "VmFlags: rd" the dash is -1, so `inside` keeps its value and the line counts to the
        // mapping opened above it.
        const qsizetype dash = first.indexOf('-');
        bool startOk = false, endOk = false;
        const quintptr start = first.left(dash).toULongLong(&startOk, 16);
        const quintptr end = first.mid(dash + 1).toULongLong(&endOk, 16);
        if (dash > 0 && startOk && endOk)
            inside = start <= at && at < end;
        if (inside)
            found.append(line);
    }
    return found;
}

void paintSample(QImage& image) {
    // A new QImage has undefined pixels, so without this fill the two images could differ where
    // nothing is painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(20, 120, 220, 160));
    painter.drawEllipse(QRect(QPoint(3, 5), image.size() / 2));
}

TEST(HugePageImage, PaintsLikeAnyImageAndALargeOneHasItsOwnHugePagedMappingUntilItsLastCopyGoes) {
    struct Case {
        QSize pixels;
        QImage::Format format;
        bool mappedAlone;
    };
    // The first takes 1160 * 740 * 4 = 3433600 bytes and the second, at 3004 bytes a line,
    // 2403200, both more than 2 MiB (2097152). The third needs 240000.
    const Case cases[] = {
        {{1160, 740}, QImage::Format_ARGB32_Premultiplied, true},
        {{1001, 800}, QImage::Format_RGB888, true}, // lines padded to whole 32-bit words
        {{300, 200}, QImage::Format_ARGB32_Premultiplied, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels.width());
        QImage image = HugePageImage::make(c.pixels, c.format);
        QImage plain(c.pixels, c.format);
        ASSERT_EQ(image.size(), c.pixels);
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.bytesPerLine(), plain.bytesPerLine());
        paintSample(image);
        paintSample(plain);
        EXPECT_EQ(image, plain);

        const uchar* bits = image.constBits();
        const QList<QByteArray> mapping = mappingOf(bits);
        if (!c.mappedAlone)
            continue;
        EXPECT_EQ(reinterpret_cast<quintptr>(bits) % (2 * 1024 * 1024), 0u);
        ASSERT_FALSE(mapping.isEmpty());
        bool advised = false;
        // "hg" is the kernel's mark for a mapping advised to use huge pages. The line is split so
        // that it matches as a whole word.
        for (const QByteArray& line : mapping)
            advised = advised || (line.startsWith("VmFlags:") && line.split(' ').contains("hg"));
        EXPECT_TRUE(advised) << mapping.join('\n').toStdString();

        // QImage shares its pixels between copies, so `bits` stays mapped while either one holds
        // them. Afterwards it serves as an address to look up and is not read through.
        QImage copy = image;
        image = QImage();
        EXPECT_FALSE(mappingOf(bits).isEmpty()); // the copy still shows it
        copy = QImage();
        EXPECT_TRUE(mappingOf(bits).isEmpty());
    }
}

} // namespace
} // namespace quiventra
