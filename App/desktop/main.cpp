#include "App/desktop/AccessibilityLogFilter.h"
#include "App/desktop/ProgramInstance.h"
#include "App/desktop/QuiventraMacApp.h"
#include "QuiventraKit/engine/BackgroundWorkScope.h"
#include "QuiventraKit/platform/VaultPaths.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before anything makes a logging category: no item text reaches a log, whatever the rules.
    quiventra::AccessibilityLogFilter::install();
    quiventra::QuiventraMacApp::prepareBeforeApplication();
    QApplication application(argc, argv);
    // Ends, once the app has gone and before the application does, whatever work it left running.
    const quiventra::BackgroundWorkScope backgroundWork;
    QApplication::setOrganizationName(QStringLiteral("Quiventra"));
    QApplication::setApplicationName(QStringLiteral("Quiventra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quiventra"));
    // A program already running on this data folder shows its window instead; this start goes
    // before it builds an engine or touches the cache.
    using Claim = quiventra::ProgramInstance::Claim;
    const Claim claim = quiventra::ProgramInstance::claim(quiventra::VaultPaths::privateDirectory());
    if (claim.outcome == Claim::Outcome::shown)
        return 0;
    if (claim.outcome != Claim::Outcome::runs) {
        quiventra::ProgramInstance::reportRefusal(claim.refusal);
        return 1;
    }
    quiventra::QuiventraMacApp::prepare();
    quiventra::QuiventraMacApp app;
    QObject::connect(claim.instance.get(), &quiventra::ProgramInstance::showRequested, &application,
                     [&app] { app.showMainWindow(); });
    return QApplication::exec();
}
