#include "App/screens/settings/RemoteEntriesModel.h"

#include "App/model/AppModel.h"

namespace quiventra {

ConnectedAgentsModel::ConnectedAgentsModel(AppModel& app, QObject* parent) : QObject(parent), m_app(app) {
    connect(&app.vault(), &VaultClient::stateChanged, this, &ConnectedAgentsModel::changed);
    connect(&app.vault(), &VaultClient::vaultsChanged, this, &ConnectedAgentsModel::changed);
}

bool ConnectedAgentsModel::isUnlocked() const {
    return m_app.vault().state() == VaultClient::State::unlocked;
}

ConnectedAgentsModel::Display ConnectedAgentsModel::display() const {
    if (!isUnlocked())
        return Display::notUnlocked;
    if (!m_loaded && !m_errorText)
        return Display::loading;
    if (m_loaded && m_agents.isEmpty())
        return Display::empty;
    return Display::list;
}

bool ConnectedAgentsModel::canRefresh() const {
    return !m_loading && isUnlocked();
}

void ConnectedAgentsModel::load() {
    if (isUnlocked())
        runLoad(this, startLoad());
}

qint64 ConnectedAgentsModel::startLoad() {
    const qint64 number = m_loads.start();
    m_loading = true;
    emit changed();
    return number;
}

QCoro::Task<> ConnectedAgentsModel::runLoad(QPointer<ConnectedAgentsModel> self, qint64 number) {
    std::optional<QList<AgentSummary>> agents;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<AgentSummary>> request = m_app.vault().listAgents();
        agents = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !m_loads.isNewest(number))
        co_return; // a newer load decides
    if (agents) {
        m_agents = std::move(*agents);
        m_errorText.reset();
        m_loaded = true;
    } else {
        m_errorText = AppModel::message(failure);
    }
    m_loading = false;
    emit changed();
}

void ConnectedAgentsModel::revoke(const AgentSummary& agent) {
    if (m_revokingID)
        return;
    m_revokingID = agent.id;
    emit changed();
    runRevoke(this, agent.id);
}

QCoro::Task<> ConnectedAgentsModel::runRevoke(QPointer<ConnectedAgentsModel> self, QString agentID) {
    AppModel& app = m_app;
    std::exception_ptr failure;
    try {
        QCoro::Task<> request = app.vault().revokeAgent(agentID);
        co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        app.show(QStringLiteral("Access revoked"), QStringLiteral("xmark.circle.fill"));
    if (!self)
        co_return;
    if (failure) {
        m_errorText = AppModel::message(failure);
    } else if (isUnlocked()) {
        QCoro::Task<> reload = runLoad(self, startLoad());
        co_await reload;
        if (!self)
            co_return;
    }
    m_revokingID.reset();
    emit changed();
}

} // namespace quiventra
