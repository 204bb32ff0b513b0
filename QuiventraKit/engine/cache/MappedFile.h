#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

namespace quiventra {

// A file's bytes mapped read-only for as long as the object lives, every page mapped at once: reading
// a large file this way costs no buffer of its size and none of the page faults of filling one, nor
// one fault for each few pages of the mapping. Only for files that are replaced whole (renamed over,
// as AtomicFile writes them), never changed in place: a file that shrank under the mapping would
// fault its reader.
class MappedFile {
public:
    // Nothing when no file is at the path. Throws VaultStorageError.
    static std::optional<MappedFile> open(const QString& path);

    QByteArrayView bytes() const { return m_bytes; }

private:
    std::unique_ptr<QFile> m_file; // the mapping lives as long as the open file
    QByteArrayView m_bytes;
};

} // namespace quiventra
