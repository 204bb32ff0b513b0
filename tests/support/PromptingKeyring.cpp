/*
 * Runs a Python Secret Service as a child on the session bus shared with GnomeKeyring and talks to
 * it over its standard streams. The child reports "prompt" and "dismiss" lines, which readReports
 * turns into two running totals; a "dismiss" line written to it goes the other way.
 */
#include "tests/support/PromptingKeyring.h"

#include "tests/support/GnomeKeyring.h"

#include <QProcessEnvironment>
#include <stdexcept>

namespace quiventra::test {

PromptingKeyring::PromptingKeyring(Prompt prompt) {
    ensureCoreApplication();
    const PrivateBus& bus = GnomeKeyring::sessionBus();
    resetSecretServiceConnection();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    m_service.setProcessEnvironment(environment);
    m_service.setStandardErrorFile(QProcess::nullDevice());
    tieToTestProcess(m_service);
    // The system interpreter, where Debian's python3-dbus and python3-gi live.
    m_service.start("/usr/bin/python3", {QStringLiteral(QUIVENTRA_PROMPTING_SECRET_SERVICE), "--prompt",
                                         prompt == Prompt::neverCompletes ? "never" : "dismiss"});
    if (!m_service.waitForStarted(10000))
        throw std::runtime_error("the prompting Secret Service did not start");
    // The process runs before it owns the name, and clients can find it only by that name.
    if (!bus.waitForName("org.freedesktop.secrets")) {
        stopProcess(m_service);
        throw std::runtime_error("the prompting Secret Service did not take org.freedesktop.secrets");
    }
}

PromptingKeyring::~PromptingKeyring() {
    resetSecretServiceConnection();
    stopProcess(m_service);
    // Waits for the name to be free, so that the next keyring in this process can take it.
    GnomeKeyring::sessionBus().waitForNameGone("org.freedesktop.secrets");
}

int PromptingKeyring::prompts() {
    readReports();
    return m_prompts;
}

// Counts run from construction: after two prompts, waiting for 2 returns at once and a third needs
// 3.
bool PromptingKeyring::waitForPrompts(int count) {
    return waitFor(m_prompts, count);
}

bool PromptingKeyring::waitForDismissals(int count) {
    return waitFor(m_dismissals, count);
}

void PromptingKeyring::dismissPrompts() {
    m_service.write("dismiss\n");
    m_service.waitForBytesWritten(10000);
}

// The counter is a reference because readReports changes it during the loop. The 10 s start anew
// with each batch of output.
bool PromptingKeyring::waitFor(const int& counter, int count) {
    readReports();
    while (counter < count && m_service.waitForReadyRead(10000))
        readReports();
    return counter >= count;
}

void PromptingKeyring::readReports() {
    while (m_service.canReadLine()) {
        const QByteArray line = m_service.readLine().trimmed();
        if (line == "prompt")
            ++m_prompts;
        else if (line == "dismiss")
            ++m_dismissals;
    }
}

} // namespace quiventra::test
