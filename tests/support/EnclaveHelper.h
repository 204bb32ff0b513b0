#pragma once

#include "tests/support/PolkitMock.h"
#include "tests/support/ReachableTemporaryDir.h"

#include <memory>
#include <sys/types.h>

namespace quiventra::test {

// The built enclave helper (quiventra-enclave) on a private system bus with python3-dbusmock's
// Polkit: the bus starts the helper on the first call the way its shipped systemd unit has it run:
// its ExecStart= command, as a user of its own that stands in for User= (where the test runs as
// root; else as the test's user), with $STATE_DIRECTORY a folder of that user made as systemd makes
// the unit's StateDirectory= (below a temporary stand-in for /var/lib that the helper's user can
// reach under any TMPDIR). The helper ends with the bus.
class EnclaveHelper {
public:
    EnclaveHelper();

    PolkitMock& polkit() { return *m_polkit; }
    // A connection to the bus for the code under test.
    QDBusConnection connection() const { return m_polkit->connection(); }
    QString busAddress() const { return m_polkit->bus().address(); }
    // The helper's key folder, as $STATE_DIRECTORY names it.
    const QString& stateDirectory() const { return m_stateDirectory; }
    // The user the helper runs as.
    uid_t user() const { return m_user; }
    // The helper's process id, once it runs; 0 before.
    uint processId() const;

private:
    ReachableTemporaryDir m_dir;
    QString m_stateDirectory;
    uid_t m_user = 0;
    std::unique_ptr<PolkitMock> m_polkit;
};

} // namespace quiventra::test
