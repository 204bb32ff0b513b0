#pragma once

// The program as main.cpp starts it, run as a child of the quit test and driven through its
// standard input and output (see QuitChild.cpp).
namespace quiventra::test::QuitChild {

inline constexpr const char* flag = "--quit-child";
inline constexpr const char* email = "quitter@example.com";
inline constexpr const char* password = "Quit-While-It-Talks-42";
inline constexpr int seededItems = 3;

// argv[1] is `flag`, argv[2] the role: "signup" (creates the account with seededItems items, then
// quits), "sync" or "save" (unlocks, says "ready", begins that exchange on "go" and quits on
// "quit"). The program's exit status; 3 when a step failed.
int run(int argc, char** argv);

} // namespace quiventra::test::QuitChild
