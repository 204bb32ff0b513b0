#include "tests/support/EnclaveHelper.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace quiventra::test {

EnclaveHelper::EnclaveHelper() {
    const QString services = m_dir.filePath("services");
    if (!m_dir.isValid() || !QDir().mkpath(services))
        throw std::runtime_error("no folder for the enclave helper");
    QFile file(QDir(services).filePath("org.quiventra.Enclave1.service"));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the helper's activation file");
    file.write(QStringLiteral("[D-BUS Service]\n"
                              "Name=org.quiventra.Enclave1\n"
                              "Exec=%1 --state-directory=%2\n")
                   .arg(QStringLiteral(QUIVENTRA_ENCLAVE_PATH), stateDirectory())
                   .toUtf8());
    file.close();
    m_polkit = std::make_unique<PolkitMock>(services);
}

} // namespace quiventra::test
