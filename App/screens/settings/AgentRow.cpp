/*
 * Lays out one agent as an icon chip beside a column of three lines: a title with an optional
 * badge, the access text and the details. The texts come from AgentRowText and are worked out
 * once, in the constructor, so a changed agent or a later moment needs a new row. Badge and
 * details get the same `now`, which keeps an "Expired" badge from standing above a line that says
 * "Expires".
 */
#include "App/screens/settings/AgentRow.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassIconChip.h"
#include "App/design/GlassText.h"
#include "App/design/GlassTitleLabel.h"
#include "App/screens/settings/AgentRowText.h"
#include "App/screens/settings/CapsuleBadge.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quiventra {

AgentRow::AgentRow(const AgentSummary& agent, const QStringList& vaultNames, const QDateTime& now,
                   QWidget* parent)
    : QWidget(parent), m_agent(agent) {
    setObjectName(QStringLiteral("agents.row"));
    const QString access = AgentRowText::access(agent, vaultNames);
    const QString details = AgentRowText::details(agent, now);
    const std::optional<AgentRowText::Badge> badge = AgentRowText::badge(agent, now);

    auto* row = new QHBoxLayout(this);
    const int padding = static_cast<int>(verticalPadding);
    row->setContentsMargins(0, padding, 0, padding);
    row->setSpacing(static_cast<int>(spacing));
    row->addWidget(new GlassIconChip(QStringLiteral("cpu"), std::nullopt, chipSize), 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(static_cast<int>(lineSpacing));
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new GlassTitleLabel(AgentRowText::name(agent),
                                         GlassFonts::sans(TextStyle::body, FontWeight::semibold)),
                     0, Qt::AlignVCenter);
    // One colour serves both text and fill, the fill at 14 % opacity and without a stroke, so the
    // word stands out on a tint of itself.
    if (badge)
        title->addWidget(new CapsuleBadge(badge->text, {badge->color, badge->color, 0.14, std::nullopt}), 0,
                         Qt::AlignVCenter);
    title->addStretch();
    lines->addLayout(title);
    lines->addWidget(new GlassText(access, GlassFonts::sans(TextStyle::subheadline), GlassToken::t2));
    lines->addWidget(new GlassText(details, GlassFonts::mono(TextStyle::caption), GlassToken::t4));
    row->addLayout(lines, 1);

    // The spoken name follows the visual order, for example "Build bot, Expired, Can read · Work,
    // Never used · Expired <day>"; without a badge that part is left out.
    QStringList spoken{AgentRowText::name(agent)};
    if (badge)
        spoken.append(badge->text);
    spoken << access << details;
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

} // namespace quiventra
