/*
 * Keeps a snapshot as a cache file without session fields and an optional session file bound to
 * one account id. Both read paths decode the cache file and then merge in the session through
 * takeSessionFields(); the full load may also save the result, while the head read writes nothing.
 * Errors in the cache file reach the caller, but a session file that cannot be read counts as
 * absent. A head read may already have been started under a key made of both paths, in which case
 * loadHead() takes that result.
 */
#include "QuiventraKit/engine/cache/FileVaultStorage.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireWriter.h"
#include "QuiventraKit/engine/cache/AtomicFile.h"
#include "QuiventraKit/engine/cache/HeadReadAhead.h"
#include "QuiventraKit/engine/cache/MappedFile.h"

namespace quiventra {

namespace {

// The contents of the session file.
struct SessionFile {
    QString accountID;
    std::optional<QString> sealedSession;
    std::optional<QString> sessionToken; // read from files of earlier versions only

    static SessionFile fromJSON(const JSONValue& value) {
        const JSONObject& o = Wire::object(value);
        return {Wire::requiredText(o, "accountID"), Wire::optionalText(o, "sealedSession"),
                Wire::optionalText(o, "sessionToken")};
    }

    QByteArray bytes() const {
        WireWriter writer;
        writer.text("accountID", accountID);
        if (sealedSession)
            writer.text("sealedSession", *sealedSession);
        return writer.bytes();
    }
};

// Catches both I/O and decoding errors, so a damaged session file, or one without an account id,
// costs the session but not the cached rows.
std::optional<SessionFile> readSessionFile(const QString& path) {
    try {
        const std::optional<QByteArray> bytes = AtomicFile::read(path);
        if (!bytes)
            return std::nullopt;
        return SessionFile::fromJSON(JSONValue::parse(*bytes));
    } catch (const std::exception&) {
        return std::nullopt; // an unreadable session file counts as none
    }
}

} // namespace

FileVaultStorage::FileVaultStorage(QString directory) : FileVaultStorage(directory, directory) {}

FileVaultStorage::FileVaultStorage(QString directory, std::optional<QString> sessionDirectory)
    : m_directory(std::move(directory)), m_sessionDirectory(std::move(sessionDirectory)) {}

QString FileVaultStorage::cachePath() const {
    return m_directory + u'/' + fileName();
}

std::optional<QString> FileVaultStorage::sessionPath() const {
    if (!m_sessionDirectory)
        return std::nullopt;
    return *m_sessionDirectory + u'/' + sessionFileName();
}

void FileVaultStorage::removeStaleTemporaries() const {
    AtomicFile::removeStaleTemporaries(cachePath());
    if (const std::optional<QString> path = sessionPath())
        AtomicFile::removeStaleTemporaries(*path);
}

std::optional<CachedVault> FileVaultStorage::load() {
    removeStaleTemporaries();
    std::optional<CachedVault> read = readCacheFile(&CachedVault::fromJSON);
    if (!read)
        return std::nullopt;
    CachedVault& vault = *read;
    if (takeSessionFields(vault)) {
        try {
            save(vault); // moves the session out of the cache file; a token in clear leaves the disk
        } catch (const std::exception&) {
            // Tried again at the next load.
        }
    }
    return read;
}

std::optional<CachedVault> FileVaultStorage::loadHead() {
    // Two levels of optional: the outer one is empty when no read ahead waits, the inner one when
    // that read found no cache file. Only the outer case falls through to a read here.
    if (std::optional<std::optional<CachedVault>> ahead = HeadReadAhead::take(readAheadKey()))
        return std::move(*ahead);
    return readHead();
}

void FileVaultStorage::readHeadAhead() const {
    // The worker gets its own copy of the storage, so this object may be destroyed before the read
    // ends.
    HeadReadAhead::start(readAheadKey(), [storage = *this] { return storage.readHead(); });
}

std::optional<CachedVault> FileVaultStorage::readHead() const {
    std::optional<CachedVault> head = readCacheFile(&CachedVault::headFromJSON);
    if (head)
        takeSessionFields(*head);
    return head;
}

QString FileVaultStorage::readAheadKey() const {
    // Without a session directory the key ends in the line break, so such a storage never takes a
    // head read with session fields.
    return cachePath() + u'\n' + sessionPath().value_or(QString());
}

// The pointer's type picks the fromJSON overload that takes bytes. Decoding runs while the file
// object is alive, since the bytes are its own.
std::optional<CachedVault> FileVaultStorage::readCacheFile(CachedVault (*decode)(QByteArrayView)) const {
    const std::optional<MappedFile> file = MappedFile::open(cachePath());
    if (!file)
        return std::nullopt;
    return decode(file->bytes());
}

bool FileVaultStorage::takeSessionFields(CachedVault& vault) const {
    // Emptied before the directory check, so a storage without a session directory hands out no
    // session fields even if the cache file holds them.
    const std::optional<QString> cacheSealed = std::exchange(vault.sealedSession, std::nullopt);
    const std::optional<QString> cacheToken = std::exchange(vault.sessionToken, std::nullopt);
    if (!m_sessionDirectory)
        return false;

    const std::optional<SessionFile> session = readSessionFile(*sessionPath());
    // The session file wins outright for its own account: with "S1" in the cache file and "S2" in
    // the session file the result is "S2", and true is still returned because the cache file held
    // a field. For another account the result is "S1".
    if (session && session->accountID == vault.account.id) {
        vault.sealedSession = session->sealedSession;
        vault.sessionToken = session->sessionToken;
    } else {
        vault.sealedSession = cacheSealed;
        vault.sessionToken = cacheToken;
    }
    return cacheSealed || cacheToken;
}

void FileVaultStorage::replace(const CachedVault& vault) {
    CachedVault blanked = vault;
    blanked.sealedSession.reset();
    blanked.sessionToken.reset();
    AtomicFile::write(blanked.toJSON().serialized(), cachePath(), m_directory);
    if (!m_sessionDirectory)
        return;
    // Written even without a sealed session, which replaces an older one. If this write fails
    // after an account change, the old file's id no longer matches and its session is ignored.
    const SessionFile session{vault.account.id, vault.sealedSession, std::nullopt};
    AtomicFile::write(session.bytes(), *sessionPath(), *m_sessionDirectory);
}

void FileVaultStorage::clear() {
    removeStaleTemporaries();
    AtomicFile::remove(cachePath());
    if (const std::optional<QString> path = sessionPath())
        AtomicFile::remove(*path);
}

} // namespace quiventra
