#pragma once

#include "App/design/GlassToken.h"
#include "QuiventraKit/api/AgentSummary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace quiventra {

class VaultClient;

// What a row of the agent list and its revoke confirmation say, and whether the row offers a revoke.
// `now` is the moment the row is drawn.
struct AgentRowText {
    struct Badge {
        QString text;
        GlassToken color;

        friend bool operator==(const Badge&, const Badge&) = default;
    };

    // The name, or "Unnamed agent" when it is empty.
    static QString name(const AgentSummary& agent);
    // "Revoked", else "Expired" once the key has expired, else none.
    static std::optional<Badge> badge(const AgentSummary& agent, const QDateTime& now);
    // "Can read" for "read", "Can read and change" for "read_write" (exact matches), else unchanged.
    static QString permission(const QString& permission);
    // The permission, " · ", then the vault names joined by ", ", or "no vaults".
    static QString access(const AgentSummary& agent, const QStringList& vaultNames);
    // "Last used <date>" or "Never used", " · ", then "Expired <day>", "Expires <day>" or "Never expires".
    static QString details(const AgentSummary& agent, const QDateTime& now);
    // The names of the agent's vaults, in its order with repeats: "My Vault" for the default vault, a
    // vault's name or "Untitled Vault", and "A vault not on this device" for one the engine lacks.
    static QStringList vaultNames(const AgentSummary& agent, const VaultClient& engine);

    // Every agent but a revoked one offers its revoke, an expired one too.
    static bool isRevocable(const AgentSummary& agent) { return !agent.revoked; }
    static QString revokeTitle(const AgentSummary& agent);
    static QString revokeMessage();
};

} // namespace quiventra
