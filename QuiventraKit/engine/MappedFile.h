#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

namespace quiventra {

// A file's bytes, read-only, for as long as the object lives. A large file is read whole into huge
// pages where the system gives them (HugePages): on a virtual machine its pages cost less read into
// a few huge pages than mapped one by one. Otherwise the file is mapped, every page at once: that
// costs no buffer of its size and none of the page faults of filling one. Only for files that are
// replaced whole (renamed over, as AtomicFile writes them), never changed in place: a file that
// shrank under the mapping would fault its reader.
class MappedFile {
public:
    // Nothing when no file is at the path. Throws VaultStorageError.
    static std::optional<MappedFile> open(const QString& path);

    QByteArrayView bytes() const { return m_bytes; }

private:
    struct Unmap {
        size_t length;
        void operator()(void* start) const;
    };

    std::unique_ptr<QFile> m_file;       // a mapping lives as long as the open file
    std::unique_ptr<void, Unmap> m_read; // or the bytes read into huge pages
    QByteArrayView m_bytes;
};

} // namespace quiventra
