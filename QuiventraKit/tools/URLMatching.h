#pragma once

#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/tools/LoginMatch.h"
#include "QuiventraKit/tools/LoginMatchKind.h"
#include "QuiventraKit/tools/WebAddress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Which saved web addresses belong to a page: the same host, the same site (registrable domain),
// or an https login on a plain http page. Pure and synchronous.
namespace quiventra::URLMatching {

// The canonical host of an address text; absent when it is no web address.
std::optional<QString> host(QStringView address);
inline std::optional<QString> webHost(QStringView address) {
    return host(address);
}

// The registrable domain of a host, else its canonical form, else the text lower-cased.
QString registrableDomainOfHost(QStringView host);
// The same for the host of an address text; absent when it is no web address.
std::optional<QString> registrableDomain(QStringView address);

// Whether a saved address matches a page address by host or by site.
bool matches(QStringView savedURI, QStringView requested);

// The kind of match of a saved address against a page whose site is given (absent when the page
// has none), or none.
std::optional<LoginMatchKind> matchKind(const WebAddress& saved, const WebAddress& page,
                                        const std::optional<QString>& pageSite);

// The login items that belong to any of the pages: exact host matches first, then same-site
// matches, then https logins on an http page, each group in the items' order.
QList<LoginMatch> loginMatches(const QList<VaultItem>& items, const QStringList& pages);

// The matching items; https logins on an http page only when asked.
QList<VaultItem> logins(const QList<VaultItem>& items, const QStringList& pages,
                        bool includeInsecure = false);

// Whether one item still matches one address (not counting https logins on an http page).
bool stillMatches(const VaultItem& item, QStringView service);

} // namespace quiventra::URLMatching
