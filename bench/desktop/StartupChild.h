#pragma once

// The measured side of the start-up benchmark: the desktop program as main() starts it
// (ProgramStart: its claim of the data folder, the work it reads ahead), over the environment the
// parent prepared, reporting on standard output:
//   "painted" once the main window has first been painted (locked);
//   with unlock, then "unlocked <ms>" from the start of the unlock to the first paint of the vault
//   screen, and "rss_kb <kB>" of resident memory at that moment.
// It exits after its last line.
namespace quiventra::bench {

// The master password of the benchmark's made-up account.
inline constexpr const char* benchPassword = "correct horse battery staple";

int runStartupChild(int argc, char** argv, bool unlock);

} // namespace quiventra::bench
