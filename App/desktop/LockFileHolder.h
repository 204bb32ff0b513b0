#pragma once

#include <QString>

// The holder a QLockFile names in its file: one line each for its process id, program name, host
// name, machine id and boot id.
namespace quiventra::LockFileHolder {

// Whether the lock file at `path` is shown to be held by a live program of this user on this
// machine: the file reads, names this host, machine and boot, and its process runs, is this user's
// and runs the program it names. Anything else (an empty or garbled file, one from another machine
// or an earlier boot, a process that is gone or another user's) is not.
bool isLiveProgramOfThisUser(const QString& path);

} // namespace quiventra::LockFileHolder
