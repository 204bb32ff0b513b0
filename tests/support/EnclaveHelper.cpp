#include "tests/support/EnclaveHelper.h"

#include "tests/support/SystemdUnit.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace quiventra::test {

EnclaveHelper::EnclaveHelper() {
    const QString services = m_dir.filePath("services");
    if (!m_dir.isValid() || !QDir().mkpath(services))
        throw std::runtime_error("no folder for the enclave helper");
    const SystemdUnit unit(QStringLiteral(QUIVENTRA_ENCLAVE_UNIT));
    m_stateDirectory = unit.makeStateDirectories(m_dir.filePath("var/lib"));
    QString command = unit.value("Service", "ExecStart");
    command.replace(QStringLiteral("@QUIVENTRA_ENCLAVE_PATH@"), QStringLiteral(QUIVENTRA_ENCLAVE_PATH));

    QFile file(QDir(services).filePath("org.quiventra.Enclave1.service"));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the helper's activation file");
    file.write(QStringLiteral("[D-BUS Service]\n"
                              "Name=org.quiventra.Enclave1\n"
                              "Exec=/usr/bin/env STATE_DIRECTORY=%1 %2\n")
                   .arg(m_stateDirectory, command)
                   .toUtf8());
    file.close();
    m_polkit = std::make_unique<PolkitMock>(services);
}

} // namespace quiventra::test
