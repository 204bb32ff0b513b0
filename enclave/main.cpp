// quiventra-enclave: keeps each user's enclave keys where no program of that user can read them,
// and agrees a secret with one only after Polkit authorised the calling process for the unlock
// action. Started by D-Bus activation on the system bus, as a user of its own, by systemd or,
// where systemd does not start it, by the bus.

#include "EnclaveKeyFolder.h"
#include "EnclaveService.h"

#include "QuiventraKit/crypto/Sodium.h"
#include "QuiventraKit/platform/EnclaveProtocol.h"
#include "QuiventraKit/platform/PolkitLocalAuthentication.h"
#include "QuiventraKit/platform/ProcessProtection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>
#include <sys/stat.h>

using namespace quiventra;

namespace {

// systemd names the StateDirectory= folder (the first, when there are several); a start without
// systemd keeps the keys in the same place.
QString defaultStateDirectory() {
    const QString given = qEnvironmentVariable("STATE_DIRECTORY").section(QLatin1Char(':'), 0, 0);
    return given.isEmpty() ? QStringLiteral("/var/lib/quiventra-enclave") : given;
}

} // namespace

int main(int argc, char** argv) {
    // Before any key is read: no process of the helper's user attaches to it or reads its memory,
    // and a crash leaves no core with the keys in it. A helper that cannot close itself serves no key.
    if (const QString failed = ProcessProtection::apply(); !failed.isEmpty()) {
        std::fprintf(stderr, "quiventra-enclave: %s\n", qPrintable(failed));
        return 1;
    }
    ::umask(077);
    Sodium::ensureInitialized(); // before the first secret buffer
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quiventra-enclave"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quiventra's enclave key helper on the system bus."));
    parser.addHelpOption();
    const QCommandLineOption stateDirectory(
        QStringLiteral("state-directory"),
        QStringLiteral("The folder of the keys (default: $STATE_DIRECTORY)."), QStringLiteral("folder"),
        defaultStateDirectory());
    parser.addOption(stateDirectory);
    parser.process(application);

    const EnclaveKeyFolder folder(parser.value(stateDirectory));
    if (!folder.prepare()) {
        std::fprintf(stderr, "quiventra-enclave: cannot use %s as a folder of this user alone\n",
                     qPrintable(folder.root()));
        return 1;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "quiventra-enclave: no system bus\n");
        return 1;
    }
    EnclaveService service(bus, folder, PolkitLocalAuthentication::unlockActionId);
    if (!bus.registerObject(EnclaveProtocol::objectPath, EnclaveProtocol::interfaceName, &service,
                            QDBusConnection::ExportScriptableSlots) ||
        !bus.registerService(EnclaveProtocol::serviceName)) {
        std::fprintf(stderr, "quiventra-enclave: cannot serve %s\n",
                     qPrintable(EnclaveProtocol::serviceName));
        return 1;
    }
    // Nothing to serve once the bus is gone.
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), &application,
                SLOT(quit()));
    return application.exec();
}
