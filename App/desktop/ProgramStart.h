#pragma once

#include "App/desktop/ProgramInstance.h"
#include "App/desktop/QuiventraMacApp.h"
#include "QuiventraKit/engine/BackgroundWorkScope.h"

#include <QApplication>

#include <optional>

namespace quiventra {

// The program's start, which main() makes and the start-up benchmark measures: Qt's accessibility
// logging kept quiet before anything logs, the work that comes before the application object
// (QuiventraMacApp::prepareBeforeApplication), the application named as the program, the span of
// the kit's background work (BackgroundWorkScope), the claim of the data folder and the program.
// What it holds goes in the reverse order: the program, the claim, the background work, the
// application. main.cpp shows its use.
class ProgramStart {
public:
    ProgramStart(int& argc, char** argv);
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // Claims the data folder before an engine is built or the cache touched (ProgramInstance): none
    // when this start runs, the folder then held for every writer (VaultPaths::holdPrivateDirectory),
    // once the user closed the alert that says so where it is a temporary folder standing in for the
    // data directory; else the status it exits with, once a program running on the folder was asked to
    // show its window (0) or the refusal was said (1).
    std::optional<int> claimDataFolder();
    // The program, on the claimed folder; a later start's request shows its main window.
    QuiventraMacApp& makeProgram();

private:
    struct BeforeApplication {
        BeforeApplication();
    };

    BeforeApplication m_beforeApplication;
    QApplication m_application;
    const BackgroundWorkScope m_backgroundWork;
    ProgramInstance::Claim m_claim;
    std::optional<QuiventraMacApp> m_program;
};

} // namespace quiventra
