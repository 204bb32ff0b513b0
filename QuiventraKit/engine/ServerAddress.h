#pragma once

#include "QuiventraKit/engine/VaultLimits.h"

#include <QString>
#include <QUrl>

#include <optional>

// The rules that turn a typed server address into one the engine accepts. Only https is used,
// except plain http to the device itself. The screens and the engine judge the same text the same
// way through these functions; they keep no state and never throw.
namespace quiventra::ServerAddress {

// Shown beside the server address field.
QString plainHTTPRule();

// "localhost", "127.0.0.1" or "::1", after lower-casing and removing brackets from both ends.
// Other names of the device (127.0.0.2, "localhost.", the machine's name) are not loopback.
bool isLoopbackHost(const QString& host);

// https to any host; http only with allowInsecureLAN or to a loopback host; no host: never. Never
// an address that cannot stand before every request path: one whose path has a dot segment, or
// with a fragment or an empty query.
bool isAllowedServerURL(const QUrl& url, bool allowInsecureLAN = VaultLimits::allowsInsecureLANServers);

// Trims the text, puts "https://" (or "http://" for a loopback host) in front when it has no "://",
// drops trailing slashes and parses it. Nothing when the result is not an allowed address.
std::optional<QUrl> parseServerURL(const QString& typed,
                                   bool allowInsecureLAN = VaultLimits::allowsInsecureLANServers);

// Why a typed address cannot be used, or nothing when it can.
std::optional<QString> serverAddressProblem(const QString& typed);

} // namespace quiventra::ServerAddress
