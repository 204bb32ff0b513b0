/*
 * Writes files of chosen sizes, opens each one through MappedFile and compares all its bytes with
 * what was written, then moves the object and deletes the file before comparing again.
 */
#include "QuiventraKit/engine/cache/MappedFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quiventra;

namespace {

QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The i / 4096 term shifts each block of 4096 bytes by one more letter, so neighbouring blocks
    // differ: byte 0 is 'a', and byte 4096 is (28672 + 1) % 26 = 21, 'v'.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 4096) % 26);
    return bytes;
}

// Sizes of whole pages and not, up to several megabytes.
TEST(MappedFile, GivesEveryByteOfAFileOfAnySize) {
    QTemporaryDir temp;
    const qsizetype large = 2 * 1024 * 1024;
    for (const qsizetype size :
         {qsizetype(0), qsizetype(1), qsizetype(4096), large - 1, large, large + 4097, 5 * large + 123}) {
        SCOPED_TRACE(size);
        const QString path = temp.filePath(QString::number(size));
        const QByteArray written = pattern(size);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(written), size);
        file.close();
        std::optional<MappedFile> read = MappedFile::open(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->bytes().size(), size);
        EXPECT_TRUE(read->bytes() == QByteArrayView(written));
        // The bytes stay with the object, also once the file is replaced or gone.
        std::optional<MappedFile> moved = std::move(read);
        QFile::remove(path);
        EXPECT_TRUE(moved->bytes() == QByteArrayView(written));
    }
    // A missing file gives nullopt, while the empty file above opens and gives zero bytes.
    EXPECT_EQ(MappedFile::open(temp.filePath("missing")), std::nullopt);
}

} // namespace
