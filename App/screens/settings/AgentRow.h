#pragma once

#include "QuiventraKit/api/AgentSummary.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>

namespace quiventra {

// One connected agent, "agents.row": its chip, its name with a "Revoked" or "Expired" badge, what it
// may do in which vaults, and when it was last used and when its key expires, as of `now`. Read by a
// screen reader as one element made of those lines.
class AgentRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double spacing = 12, lineSpacing = 4, chipSize = 36, verticalPadding = 2;

    AgentRow(const AgentSummary& agent, const QStringList& vaultNames, const QDateTime& now,
             QWidget* parent = nullptr);

    const AgentSummary& agent() const { return m_agent; }

private:
    AgentSummary m_agent;
};

} // namespace quiventra
