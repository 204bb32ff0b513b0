#pragma once

#include <QByteArray>
#include <QString>

// The holder a QLockFile names in its file: one line each for its process id, program name, host
// name, machine id and boot id.
namespace quiventra::LockFileHolder {

// The lock file at a path as read at one moment: the file it was (by inode and change time) and its
// first bytes. Two readings are equal while no one replaced or rewrote the file between them.
struct Reading {
    quint64 inode = 0; // 0: no file could be read there
    qint64 changedNs = 0;
    QByteArray contents;
    bool operator==(const Reading&) const = default;
};

// Whether something is at `path` that no lock file can be: a directory, a symbolic link (a dangling
// one included) or anything else but a regular file.
bool cannotBeLockFile(const QString& path);

// The regular file at `path`, never following a link or blocking on one that is not.
Reading read(const QString& path);

// Whether the lock names a live program of this user on this machine under this program's name:
// it names this host, machine and boot and this program, and its process runs as this user under
// this program's command name. That is what /proc shows of any process, also of one that is not
// dumpable, whose entries there belong to root and whose executable cannot be read. Anything else (an
// empty or garbled file, one from another machine or an earlier boot, another program's, a process
// that is gone, another user's or running something else) does not.
bool namesLiveProgramOfThisUser(const Reading& lock);

} // namespace quiventra::LockFileHolder
