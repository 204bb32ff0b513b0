#pragma once

// The program as main.cpp starts it, run as a child of the quit test and driven through its
// standard input and output (see QuitChild.cpp).
namespace quiventra::test::QuitChild {

inline constexpr const char* flag = "--quit-child";
inline constexpr const char* email = "quitter@example.com";
inline constexpr const char* password = "Quit-While-It-Talks-42";
inline constexpr int seededItems = 3;
inline constexpr const char* editedName = "Saved while quitting";

// argv[1] is `flag`, argv[2] the role: "signup" (creates the account with seededItems items, then
// quits), "sync" or "save" (unlocks, says "ready", begins that exchange on "go" and quits on
// "quit"), or "edit" (unlocks, says "ready"; on "go key" or "go menu" opens a new login in the
// editor as File › New Login does, names it editedName, presses Save and at once asks to quit with
// Ctrl+Q in the editor or File › Quit, then says "note: " and the editor's note about the quit, or
// "no note"; "save ended" once the save is over; on "state" says "error: " and the editor's error,
// then "name: " and its name field; quits on "quit"), "biometrics" (unlocks, turns on the unlock by
// system authentication, says "turned on" or "not turned on" and quits) or "prompt" (lets the unlock
// screen ask for system authentication, says "ready" once unlocked; quits on "quit"). The program's exit
// status; 3 when a step failed.
int run(int argc, char** argv);

} // namespace quiventra::test::QuitChild
