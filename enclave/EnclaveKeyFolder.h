#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <ctime>
#include <sys/types.h>

namespace quiventra {

// The helper's keys on disk: below root (0700, this process's user only) a folder per calling
// user (0700), named by its uid, with one file per key (0600), named by the key's handle in hex.
// A handle of another user is simply not in the caller's folder. Nothing here follows a link.
// A key file's modification time is when the key was last made or used, kept in a strict order
// per user, so the key used least recently is known across restarts.
class EnclaveKeyFolder {
public:
    enum class Outcome { done, missing, failed };

    explicit EnclaveKeyFolder(QString root);

    const QString& root() const { return m_root; }
    // Makes root if missing and restricts it to this process's user; false when it cannot.
    bool prepare() const;

    // Handles are exactly EnclaveProtocol::handleSize bytes, so a file name is never a path.
    static bool isValidHandle(QByteArrayView handle);

    // Writes the key's file atomically (a new 0600 file, synced, renamed into place), as the user's
    // key used most recently.
    Outcome write(uid_t user, QByteArrayView handle, const SecretBytes& key) const;
    bool exists(uid_t user, QByteArrayView handle) const;
    // Makes the key the user's key used most recently.
    void markUsed(uid_t user, QByteArrayView handle) const;
    // How many keys user holds.
    int keyCount(uid_t user) const;
    // The handle of the user's key used least recently; empty when the user holds none.
    QByteArray leastRecentlyUsed(uid_t user) const;
    Outcome read(uid_t user, QByteArrayView handle, SecretBytes& key) const;
    Outcome remove(uid_t user, QByteArrayView handle) const;

private:
    struct KeyFile {
        QByteArray handle;
        timespec used;
    };
    QList<KeyFile> keyFiles(uid_t user) const;
    QByteArray userFolder(uid_t user) const;
    QByteArray keyPath(uid_t user, QByteArrayView handle) const;
    // The user's folder, made 0700 when missing; false when it is no folder of ours.
    bool prepareUserFolder(uid_t user) const;

    QString m_root;
};

} // namespace quiventra
