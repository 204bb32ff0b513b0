#pragma once

#include "tests/support/PolkitMock.h"

#include <QTemporaryDir>
#include <memory>

namespace quiventra::test {

// The built enclave helper (quiventra-enclave) on a private system bus with python3-dbusmock's
// Polkit: the bus starts the helper as the test's user on the first call, with its keys in a
// temporary folder. The helper ends with the bus.
class EnclaveHelper {
public:
    EnclaveHelper();

    PolkitMock& polkit() { return *m_polkit; }
    // A connection to the bus for the code under test.
    QDBusConnection connection() const { return m_polkit->connection(); }
    QString busAddress() const { return m_polkit->bus().address(); }
    // The helper's key folder.
    QString stateDirectory() const { return m_dir.filePath("state"); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PolkitMock> m_polkit;
};

} // namespace quiventra::test
