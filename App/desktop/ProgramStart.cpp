#include "App/desktop/ProgramStart.h"

#include "App/desktop/AccessibilityLogFilter.h"
#include "App/desktop/StartAlert.h"
#include "QuiventraKit/platform/VaultPaths.h"

namespace quiventra {

ProgramStart::BeforeApplication::BeforeApplication() {
    // Before anything makes a logging category: no item text reaches a log, whatever the rules.
    AccessibilityLogFilter::install();
    QuiventraMacApp::prepareBeforeApplication();
}

ProgramStart::ProgramStart(int& argc, char** argv) : m_application(argc, argv) {
    QApplication::setOrganizationName(QStringLiteral("Quiventra"));
    QApplication::setApplicationName(QStringLiteral("Quiventra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quiventra"));
}

std::optional<int> ProgramStart::claimDataFolder() {
    VaultPaths::Location location = VaultPaths::locate();
    m_claim = ProgramInstance::claim(location.folder);
    if (m_claim.unreachable && !location.fallback) {
        // The data directory holds no folder for the program, nor can it make one: the temporary
        // directory stands in, as it does where there is no home.
        location = VaultPaths::standInFor(location, m_claim.unreachable);
        m_claim = ProgramInstance::claim(location.folder);
    }
    using Outcome = ProgramInstance::Claim::Outcome;
    if (m_claim.outcome == Outcome::shown)
        return 0;
    if (m_claim.outcome != Outcome::runs) {
        m_claim.refusal.report();
        return 1;
    }
    // From now on the program's files go into the folder judged, whatever becomes of its path.
    if (m_claim.folder)
        VaultPaths::holdPrivateDirectory(m_claim.folder);
    // What it keeps there the system may clear: the user hears of it before the program runs.
    if (location.fallback)
        StartAlert::inTemporaryFolder(location).report();
    return std::nullopt;
}

QuiventraMacApp& ProgramStart::makeProgram() {
    QuiventraMacApp::prepare();
    QuiventraMacApp& program = m_program.emplace();
    QObject::connect(m_claim.instance.get(), &ProgramInstance::showRequested, &m_application,
                     [&program] { program.showMainWindow(); });
    return program;
}

} // namespace quiventra
