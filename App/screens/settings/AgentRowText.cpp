/*
 * Turns an agent summary into the strings that a list row and its revoke confirmation show,
 * keeping no state of its own. The clock is not read here: the caller passes `now`, and the badge
 * and the expiry text both hand it to isExpired(), so they agree when given the same moment. The
 * vault names are looked up in the engine first and then passed to access() as plain strings.
 */
#include "App/screens/settings/AgentRowText.h"

#include "App/design/Format.h"
#include "App/model/VaultDisplayName.h"
#include "QuiventraKit/engine/VaultClient.h"

namespace quiventra {

QString AgentRowText::name(const AgentSummary& agent) {
    return agent.name.isEmpty() ? QStringLiteral("Unnamed agent") : agent.name;
}

std::optional<AgentRowText::Badge> AgentRowText::badge(const AgentSummary& agent, const QDateTime& now) {
    // Revocation is tested first, so an agent both revoked and expired says "Revoked".
    if (agent.revoked)
        return Badge{QStringLiteral("Revoked"), GlassToken::dangerText};
    if (agent.isExpired(now))
        return Badge{QStringLiteral("Expired"), GlassToken::warning};
    return std::nullopt;
}

QString AgentRowText::permission(const QString& permission) {
    if (permission == u"read")
        return QStringLiteral("Can read");
    if (permission == u"read_write")
        return QStringLiteral("Can read and change");
    return permission;
}

QString AgentRowText::access(const AgentSummary& agent, const QStringList& vaultNames) {
    // For "read_write" with Work and Home this gives "Can read and change · Work, Home"; with an
    // empty list it ends in "no vaults".
    const QString vaults = vaultNames.isEmpty() ? QStringLiteral("no vaults") : vaultNames.join(u", ");
    return permission(agent.permission) + QStringLiteral(" · ") + vaults;
}

QString AgentRowText::details(const AgentSummary& agent, const QDateTime& now) {
    const QString used = agent.lastUsedAt ? QStringLiteral("Last used ") + Format::date(*agent.lastUsedAt)
                                          : QStringLiteral("Never used");
    QString expiry = QStringLiteral("Never expires");
    // Without an expiry date the default stands; with one, `now` only picks the verb and the day
    // is shown either way.
    if (agent.expiresAt)
        expiry = (agent.isExpired(now) ? QStringLiteral("Expired ") : QStringLiteral("Expires ")) +
                 Format::day(*agent.expiresAt);
    return used + QStringLiteral(" · ") + expiry;
}

QStringList AgentRowText::vaultNames(const AgentSummary& agent, const VaultClient& engine) {
    QStringList names;
    for (const QString& id : agent.vaultIds) {
        const std::optional<Vault> vault = engine.vault(id);
        // An unknown id still adds an entry, so the list stays as long as vaultIds and the row
        // does not hide that access.
        names.append(vault ? displayName(*vault) : QStringLiteral("A vault not on this device"));
    }
    return names;
}

QString AgentRowText::revokeTitle(const AgentSummary& agent) {
    return QStringLiteral("Revoke \u201C") + name(agent) + QStringLiteral("\u201D?");
}

QString AgentRowText::revokeMessage() {
    return QStringLiteral("The agent is signed out and its key stops working. This cannot be undone; to "
                          "connect it again, make a new key in the web vault.");
}

} // namespace quiventra
