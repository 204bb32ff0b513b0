#pragma once

#include "tests/support/PolkitMock.h"

#include <QTemporaryDir>
#include <memory>

namespace quiventra::test {

// The built enclave helper (quiventra-enclave) on a private system bus with python3-dbusmock's
// Polkit: the bus starts the helper as the test's user on the first call, the way its shipped
// systemd unit has it run: its ExecStart= command, with $STATE_DIRECTORY a folder made as systemd
// makes the unit's StateDirectory= (below a temporary stand-in for /var/lib). The helper ends with
// the bus.
class EnclaveHelper {
public:
    EnclaveHelper();

    PolkitMock& polkit() { return *m_polkit; }
    // A connection to the bus for the code under test.
    QDBusConnection connection() const { return m_polkit->connection(); }
    QString busAddress() const { return m_polkit->bus().address(); }
    // The helper's key folder, as $STATE_DIRECTORY names it.
    const QString& stateDirectory() const { return m_stateDirectory; }

private:
    QTemporaryDir m_dir;
    QString m_stateDirectory;
    std::unique_ptr<PolkitMock> m_polkit;
};

} // namespace quiventra::test
