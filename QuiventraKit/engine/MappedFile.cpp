#include "QuiventraKit/engine/MappedFile.h"

#include "QuiventraKit/engine/VaultStorage.h"
#include "QuiventraKit/platform/HugePages.h"

#include <sys/mman.h>

namespace quiventra {

namespace {

bool readWhole(QFile& file, char* into, qint64 size) {
    for (qint64 done = 0; done < size;) {
        const qint64 got = file.read(into + done, size - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace

void MappedFile::Unmap::operator()(void* start) const {
    HugePages::unmap(start, length);
}

std::optional<MappedFile> MappedFile::open(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    if (!file->exists())
        return std::nullopt;
    if (!file->open(QIODevice::ReadOnly))
        throw VaultStorageError(QStringLiteral("Could not open %1: %2").arg(path, file->errorString()));
    MappedFile mapped;
    const qint64 size = file->size();
    if (size >= qint64(HugePages::size) && HugePages::given()) {
        const auto length = size_t(size);
        std::unique_ptr<void, Unmap> read(HugePages::map(length), Unmap{length});
        if (read && readWhole(*file, static_cast<char*>(read.get()), size)) {
            mapped.m_bytes = QByteArrayView(static_cast<const char*>(read.get()), size);
            mapped.m_read = std::move(read);
            return mapped;
        }
        file->seek(0); // mapped instead
    }
    if (size > 0) {
        const uchar* data = file->map(0, size, QFileDevice::MapPrivateOption);
        if (!data)
            throw VaultStorageError(QStringLiteral("Could not read %1: %2").arg(path, file->errorString()));
        // Every page is read, so all of them are mapped in one call rather than faulted in one
        // after another (kernels before 5.14 refuse, and the pages then fault as they are read).
        madvise(const_cast<uchar*>(data), size_t(size), MADV_POPULATE_READ);
        mapped.m_bytes = QByteArrayView(data, size);
    }
    mapped.m_file = std::move(file);
    return mapped;
}

} // namespace quiventra
