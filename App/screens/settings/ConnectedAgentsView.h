#pragma once

#include "App/screens/AlertDialog.h"
#include "App/screens/SheetSlot.h"
#include "App/screens/settings/RemoteEntriesModel.h"

#include <QStringList>
#include <QWidget>

namespace quiventra {

class AppModel;
class ErrorSection;
class GlassButton;
class GlassForm;

// The list of connected agents with their vault access, each revocable.
// Shown only while the vault is unlocked; made anew each time it reappears. Loads the list each
// time it comes on screen and on "Refresh"; a revoke is confirmed first ("agents.revokeQuestion"),
// and acts on the agent the question was opened for. Its rules are those of ConnectedAgentsModel.
class ConnectedAgentsView : public QWidget {
    Q_OBJECT

public:
    explicit ConnectedAgentsView(AppModel& model, QWidget* parent = nullptr);

    ConnectedAgentsModel& model() const { return *m_model; }
    // The open revoke confirmation, if any.
    AlertDialog* revokeQuestion() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the main part was last built from; it is made anew when any of it changes.
    struct Shown {
        ConnectedAgentsModel::Display display;
        QList<AgentSummary> agents;
        QList<QStringList> vaultNames;

        bool operator==(const Shown&) const = default;
    };

    void refresh();
    Shown wanted() const;
    void rebuildMain(const Shown& shown);
    QWidget* agentSection(const AgentSummary& agent, const QStringList& vaultNames);
    void askToRevoke(const AgentSummary& agent);

    AppModel& m_app;
    ConnectedAgentsModel* m_model;
    GlassForm* m_form;
    ErrorSection* m_error;
    QWidget* m_main = nullptr;
    std::optional<Shown> m_shown;
    GlassButton* m_refresh;
    SheetSlot<AlertDialog> m_revokeQuestion;
};

} // namespace quiventra
