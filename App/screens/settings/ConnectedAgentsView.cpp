/*
 * Shows the agents as one section each between an error section and a refresh button, and lets the
 * user revoke them. Each changed signal of the model runs refresh, which works out what the main
 * part should show and has rebuildMain replace it only if that differs from what it was last built
 * from. Button states are not part of that comparison and are set in place on every refresh. A
 * revoke goes from the row's button through the question to the model, whose next change brings
 * the result back here.
 */
#include "App/screens/settings/ConnectedAgentsView.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassForm.h"
#include "App/design/GlassLoadingRow.h"
#include "App/design/GlassSection.h"
#include "App/design/GlassSymbolLabel.h"
#include "App/model/AppModel.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/settings/AgentRow.h"
#include "App/screens/settings/AgentRowText.h"
#include "App/screens/settings/ErrorSection.h"
#include "App/screens/settings/PaneFields.h"

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quiventra {

ConnectedAgentsView::ConnectedAgentsView(AppModel& model, QWidget* parent)
    : QWidget(parent), m_app(model), m_model(new ConnectedAgentsModel(model, this)),
      m_form(new GlassForm(false)), m_error(new ErrorSection(QStringLiteral("agents.error"))),
      m_refresh(GlassButton::formButton(QStringLiteral("Refresh"), false)), m_revokeQuestion(model.vault()) {
    setWindowTitle(QStringLiteral("Connected Agents"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    // The error section has to be the first one, since rebuildMain puts the main part at index 1,
    // right after it.
    m_form->addSection(m_error);

    auto* refreshSection = new GlassSection(QString());
    m_refresh->setObjectName(QStringLiteral("agents.refresh"));
    m_refresh->setSystemImage(QStringLiteral("arrow.clockwise"));
    connect(m_refresh, &QPushButton::clicked, m_model, &ConnectedAgentsModel::load);
    refreshSection->addRow(m_refresh);
    refreshSection->setFooterText(
        QStringLiteral("Agent keys are created in the Quiventra web vault, and can only open "
                       "vaults you made for them \u2014 never My Vault. Revoking a key ends "
                       "the agent's access at once."));
    m_form->addSection(refreshSection);

    connect(m_model, &ConnectedAgentsModel::changed, this, &ConnectedAgentsView::refresh);
    // Builds the first main part, so m_main is set from here on.
    refresh();
}

void ConnectedAgentsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a minimized window being
    // restored; only a show from within the app loads the list.
    if (!event->spontaneous())
        m_model->load();
}

// Both lists stay empty unless the list is displayed, so entries that change behind the loading or
// locked page do not cause a rebuild. vaultNames runs parallel to agents, one entry for each, and
// is compared too: a changed vault name rebuilds the rows even when the agents are the same.
ConnectedAgentsView::Shown ConnectedAgentsView::wanted() const {
    Shown shown{m_model->display(), {}, {}};
    if (shown.display == ConnectedAgentsModel::Display::list) {
        shown.agents = m_model->entries();
        for (const AgentSummary& agent : shown.agents)
            shown.vaultNames.append(AgentRowText::vaultNames(agent, m_app.vault()));
    }
    return shown;
}

void ConnectedAgentsView::refresh() {
    m_error->setError(m_model->errorText());
    const Shown shown = wanted();
    // An empty m_shown is unequal to any value, so the first call always builds and the loop below
    // never meets a null m_main.
    if (shown != m_shown)
        rebuildMain(shown);
    // The buttons are found by object name and matched to their agent by the "agentID" property,
    // both set in agentSection; change either there and here together. While one agent is being
    // revoked, only its button turns busy and the rows stay as they are.
    for (GlassButton* revoke : m_main->findChildren<GlassButton*>(QStringLiteral("agents.revoke"))) {
        const QString agentID = revoke->property("agentID").toString();
        revoke->setEnabled(m_model->canRevoke(agentID));
        revoke->setBusy(m_model->isRevoking(agentID));
    }
    m_refresh->setBusy(m_model->loading());
    m_refresh->setEnabled(m_model->canRefresh());
}

void ConnectedAgentsView::rebuildMain(const Shown& shown) {
    m_shown = shown;
    // Null the first time, which delete accepts; later, deleting the old page also takes it out of
    // the form's layout.
    delete m_main;
    m_main = PaneFields::page();
    // The cast is unchecked: it relies on PaneFields::page() returning a widget whose layout is a
    // QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(m_main->layout());
    switch (shown.display) {
    case ConnectedAgentsModel::Display::notUnlocked: {
        auto* section = new GlassSection(QString());
        auto* label = new GlassSymbolLabel(QStringLiteral("Unlock the vault to see connected agents."),
                                           QStringLiteral("lock.fill"), GlassToken::t3);
        label->setObjectName(QStringLiteral("agents.locked"));
        section->addRow(label);
        column->addWidget(section);
        break;
    }
    case ConnectedAgentsModel::Display::loading: {
        auto* section = new GlassSection(QString());
        auto* loading = new GlassLoadingRow(QStringLiteral("Loading agents\u2026"));
        loading->setObjectName(QStringLiteral("agents.loading"));
        section->addRow(loading);
        column->addWidget(section);
        break;
    }
    case ConnectedAgentsModel::Display::empty: {
        auto* section = new GlassSection(QString());
        auto* empty = new GlassEmptyState(
            QStringLiteral("cpu"), QStringLiteral("No Agents Connected"),
            QStringLiteral("An agent key lets an AI agent open only the vaults you choose for it."));
        empty->setObjectName(QStringLiteral("agents.empty"));
        section->addRow(empty);
        column->addWidget(section);
        break;
    }
    case ConnectedAgentsModel::Display::list:
        // Safe to index both lists with i, because wanted() appends exactly one vaultNames entry
        // per agent.
        for (qsizetype i = 0; i < shown.agents.size(); ++i)
            column->addWidget(agentSection(shown.agents[i], shown.vaultNames[i]));
        break;
    }
    // Below the error section, above the refresh.
    m_form->contentLayout()->insertWidget(1, m_main);
    m_main->show(); // now, not when the layout gets round to it
}

QWidget* ConnectedAgentsView::agentSection(const AgentSummary& agent, const QStringList& vaultNames) {
    auto* section = new GlassSection(QString());
    // The time is read once, when the row is built, and not again until the next rebuild.
    section->addRow(new AgentRow(agent, vaultNames, QDateTime::currentDateTimeUtc()));
    if (AgentRowText::isRevocable(agent)) {
        auto* revoke = GlassButton::formButton(QStringLiteral("Revoke Access"), true);
        revoke->setObjectName(QStringLiteral("agents.revoke"));
        revoke->setSystemImage(QStringLiteral("xmark.circle"));
        revoke->setProperty("agentID", agent.id);
        // Captures a copy of the agent, since the reference passed in need not outlive this call,
        // while the click comes later.
        connect(revoke, &QPushButton::clicked, this, [this, agent] { askToRevoke(agent); });
        section->addRow(revoke);
    }
    return section;
}

// One question at a time: a click while one is open does nothing, nor does one for an agent the
// model will not revoke now.
void ConnectedAgentsView::askToRevoke(const AgentSummary& agent) {
    if (m_revokeQuestion.get() || !m_model->canRevoke(agent.id))
        return;
    // Acts on the agent it was opened for, whatever the list shows by the time it closes; closes when
    // the vault locks, as the list does.
    m_revokeQuestion.present(AlertDialog::makeConfirmation(
        QStringLiteral("agents.revokeQuestion"),
        {AgentRowText::revokeTitle(agent), AgentRowText::revokeMessage(), QStringLiteral("Revoke Access")},
        [this, agent] { m_model->revoke(agent); }, this));
}

AlertDialog* ConnectedAgentsView::revokeQuestion() const {
    return m_revokeQuestion.get();
}

} // namespace quiventra
