#pragma once

#include "QuiventraKit/engine/cache/VaultStorage.h"

#include <QString>

#include <optional>

namespace quiventra {

// The snapshot on disk, in two files: "vault-cache.json" in `directory` (the snapshot without its
// session fields) and "vault-session.json" in `sessionDirectory` (account id and sealed session).
// Without a session directory no session material is read or written, so a read-only reader can
// share the cache file. A token in clear, which caches of earlier versions may hold, is read but
// never written: it lives on only in memory. Holds no lock: calls must not overlap (the engine's
// read on a worker ends before it calls the store again).
class FileVaultStorage : public VaultStorage {
public:
    static QString fileName() { return QStringLiteral("vault-cache.json"); }
    static QString sessionFileName() { return QStringLiteral("vault-session.json"); }

    // The session file beside the cache file.
    explicit FileVaultStorage(QString directory);
    FileVaultStorage(QString directory, std::optional<QString> sessionDirectory);

    const QString& directory() const { return m_directory; }
    const std::optional<QString>& sessionDirectory() const { return m_sessionDirectory; }

    QString cachePath() const;
    std::optional<QString> sessionPath() const;

    // Nothing when there is no cache file (a session file alone is never read). A cache file that
    // still holds session fields is split into the two files here (a failure of that is ignored).
    // Temporary files that a writer killed mid-save left behind are removed first.
    std::optional<CachedVault> load() override;
    // The cache file's head and the session fields as load() finds them; neither the split nor
    // the removal of temporary files happens here. Takes the read ahead of these files when one
    // waits.
    std::optional<CachedVault> loadHead() override;
    // Starts reading the head on a worker thread, ahead of the engine that asks for it: the program
    // reads it while it registers its fonts and builds its model. The next loadHead() of a storage
    // over the same two files in this process takes that read, waiting for its end, with what it
    // found or threw (HeadReadAhead). Only once the application object exists: the worker makes Qt
    // objects, and the first thread that makes one is the thread Qt takes for the main one.
    void readHeadAhead() const;
    // Stale temporary files, the cache file, then the session file; the first failure of the two
    // files is thrown.
    void clear() override;

protected:
    // The cache file first; a failure there leaves the session file as it was.
    void replace(const CachedVault& vault) override;

private:
    // The temporary files of both names that no live writer holds (they carry the account record
    // and sealed rows, enough for an offline guess at the master password).
    void removeStaleTemporaries() const;
    // Gives the snapshot the session fields of the session file when it is this account's, else
    // those the cache file held. Whether the cache file held any (it is then due for the split).
    bool takeSessionFields(CachedVault& vault) const;
    // The cache file decoded; nothing when there is none.
    std::optional<CachedVault> readCacheFile(CachedVault (*decode)(QByteArrayView)) const;
    std::optional<CachedVault> readHead() const;
    // Names the two files, for the read ahead of them.
    QString readAheadKey() const;

    QString m_directory;
    std::optional<QString> m_sessionDirectory;
};

} // namespace quiventra
