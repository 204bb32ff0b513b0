#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Private files of the program: written whole or not at all, readable by the owner only.
namespace quiventra::AtomicFile {

// Creates `directory` (and missing parents) with mode 0700 and sets 0700 on it again (best effort),
// then writes a temporary file there ("." + the file's name + "." + six random characters), created
// 0600 before anything goes into it and locked (flock) from its creation until it is renamed, fsyncs
// it and renames it over `filePath`, which ends with mode 0600. The file is excluded from backups where the
// file system keeps the attribute (best effort). Throws VaultStorageError.
void write(QByteArrayView bytes, const QString& filePath, const QString& directory);

// Removes the temporary files that writes of `filePath` left behind when their process died: those of
// its temporary name that no live writer holds locked. Best effort; never throws.
void removeStaleTemporaries(const QString& filePath);

// Removes the file; a missing file is no error. Throws VaultStorageError.
void remove(const QString& filePath);

// The whole file, or nothing when there is no file at the path. Throws VaultStorageError.
std::optional<QByteArray> read(const QString& filePath);

} // namespace quiventra::AtomicFile
