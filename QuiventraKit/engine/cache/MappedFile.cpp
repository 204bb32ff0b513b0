#include "QuiventraKit/engine/cache/MappedFile.h"

#include "QuiventraKit/engine/cache/VaultStorage.h"

#include <sys/mman.h>

namespace quiventra {

std::optional<MappedFile> MappedFile::open(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    if (!file->exists())
        return std::nullopt;
    if (!file->open(QIODevice::ReadOnly))
        throw VaultStorageError(QStringLiteral("Could not open %1: %2").arg(path, file->errorString()));
    MappedFile mapped;
    const qint64 size = file->size();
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
