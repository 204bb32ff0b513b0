#pragma once

#include <QProcess>

namespace quiventra::test {

// A Secret Service on this process's private session bus (GnomeKeyring's) that asks before it
// stores anything and never gets an answer, or gets the user's dismissal: its collection is locked
// and its unlock prompt never completes (not even when libsecret dismisses it) until the test
// dismisses it as the user, or is dismissed at once (PromptingSecretService.py). Lookups and deletions answer
// at once: it holds no item. One keyring at a time per process, GnomeKeyring included.
class PromptingKeyring {
public:
    enum class Prompt { neverCompletes, dismissed };

    explicit PromptingKeyring(Prompt prompt);
    ~PromptingKeyring();
    PromptingKeyring(const PromptingKeyring&) = delete;
    PromptingKeyring& operator=(const PromptingKeyring&) = delete;

    // The prompts it showed, as far as its reports arrived (through the event loop).
    int prompts();
    // Wait (briefly, blocking) until it reported that many prompts, or dismissals asked for.
    bool waitForPrompts(int count);
    bool waitForDismissals(int count);
    // Dismisses the prompts shown so far, as the user does.
    void dismissPrompts();

private:
    void readReports();
    bool waitFor(const int& counter, int count);

    QProcess m_service;
    int m_prompts = 0;
    int m_dismissals = 0;
};

} // namespace quiventra::test
