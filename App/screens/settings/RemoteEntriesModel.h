#pragma once

#include "App/screens/settings/NumberedLoads.h"
#include "QuiventraKit/api/AgentSummary.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

namespace quiventra {

class AppModel;

// The agent list of the Agents tab: the last list loaded, in the server's order, and the revokes,
// one at a time. Loads are numbered: a reply to a load older than the newest is dropped, and
// `loading` lasts until the newest load ends; a load is made only while the vault is unlocked. Every
// failure, an ended session included, shows in `errorText` until the next failure replaces it or a
// successful load clears it. A revoke that succeeds is told by a toast and always followed by a load
// of its own.
class ConnectedAgentsModel : public QObject {
    Q_OBJECT

public:
    // What the main part of the pane shows.
    enum class Display { notUnlocked, loading, empty, list };

    explicit ConnectedAgentsModel(AppModel& app, QObject* parent = nullptr);

    const QList<AgentSummary>& agents() const { return m_agents; }
    // A load has succeeded; never false again.
    bool loaded() const { return m_loaded; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    // The agent whose revoke runs.
    const std::optional<QString>& revokingID() const { return m_revokingID; }

    // Not unlocked; else loading until the first success unless an error shows; else empty or list.
    Display display() const;
    bool canRefresh() const;
    // Whether the agent gets a revoke button, and whether it can be pressed now.
    static bool isRevocable(const AgentSummary& agent) { return !agent.revoked; }
    bool canRevoke() const { return !m_revokingID; }

    void load();
    // Revokes the agent's access; ignored while a revoke runs.
    void revoke(const AgentSummary& agent);

signals:
    void changed();

private:
    bool isUnlocked() const;
    // Marks a new load as the newest; its number.
    qint64 startLoad();
    QCoro::Task<> runLoad(QPointer<ConnectedAgentsModel> self, qint64 number);
    QCoro::Task<> runRevoke(QPointer<ConnectedAgentsModel> self, QString agentID);

    AppModel& m_app;
    QList<AgentSummary> m_agents;
    bool m_loaded = false;
    bool m_loading = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_revokingID;
    NumberedLoads m_loads;
};

} // namespace quiventra
