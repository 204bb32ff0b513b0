#pragma once

#include <QString>

// Keeps this process's memory to itself: no other process of the user may attach to it or read
// /proc/PID/mem, and a crash writes no core file. Called at start, before any secret exists.
namespace quiventra::ProcessProtection {

// Marks the process not dumpable (which also refuses ptrace attach from processes without
// CAP_SYS_PTRACE) and sets both core size limits to 0. Returns what failed, empty when both held;
// the caller reports it and runs on.
QString apply();

} // namespace quiventra::ProcessProtection
