// The devices signed in to the account and its connected agents: one server call each, the
// server's answer handed on unchanged and nothing kept.
#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClientAuthorized.h"

namespace quiventra {

QCoro::Task<QList<Device>> VaultClient::listDevices() {
    const ActiveSession session = requireSession();
    QCoro::Task<QList<Device>> request =
        authorized<QList<Device>>(RequestScope::read, [&] { return sessionClient().devices(session.token); });
    co_return co_await request;
}

// In the read bucket, as the device list is: a rate limit here holds back syncs, not writes. The
// current device's own id is sent like any other: the engine keeps its session until the server
// refuses it.
QCoro::Task<> VaultClient::revokeDevice(QString id) {
    const ActiveSession session = requireSession();
    QCoro::Task<> request =
        authorized<void>(RequestScope::read, [&] { return sessionClient().revokeDevice(session.token, id); });
    co_await request;
}

QCoro::Task<QList<AgentSummary>> VaultClient::listAgents() {
    const ActiveSession session = requireSession();
    QCoro::Task<QList<AgentSummary>> request = authorized<QList<AgentSummary>>(
        RequestScope::read, [&] { return sessionClient().agents(session.token); });
    co_return co_await request;
}

QCoro::Task<> VaultClient::revokeAgent(QString id) {
    const ActiveSession session = requireSession();
    QCoro::Task<> request =
        authorized<void>(RequestScope::write, [&] { return sessionClient().revokeAgent(session.token, id); });
    co_await request;
}

} // namespace quiventra
