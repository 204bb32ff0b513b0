/*
 * Decides whether a saved web address belongs to a page address. Texts are parsed into canonical
 * addresses first, and matchKind then compares hosts, ports or sites. The page's site is passed
 * in, so a caller testing many saved addresses against one page works it out once. The remaining
 * functions reduce a text to its host or registrable domain with the same parsing rules.
 */
#include "QuiventraKit/tools/URLMatching.h"

namespace quiventra::URLMatching {

namespace {

std::optional<int> defaultPort(std::optional<WebAddress::Scheme> scheme) {
    if (!scheme)
        return std::nullopt;
    return *scheme == WebAddress::Scheme::http ? 80 : 443;
}

// A written port wins over the scheme's default; without either there is no port.
std::optional<int> effectivePort(const WebAddress& address) {
    return address.port ? address.port : defaultPort(address.scheme);
}

// A port written on one side only must be the default of that side's scheme (80 or 443 without one).
bool isDefaultPortOf(const WebAddress& address, int port) {
    if (address.scheme)
        return port == *defaultPort(address.scheme);
    return port == 80 || port == 443;
}

bool portsAgree(const WebAddress& a, const WebAddress& b) {
    const auto pa = effectivePort(a), pb = effectivePort(b);
    if (pa && pb)
        return *pa == *pb;
    if (pa)
        return isDefaultPortOf(a, *pa);
    if (pb)
        return isDefaultPortOf(b, *pb);
    return true;
}

} // namespace

std::optional<QString> host(QStringView address) {
    const auto parsed = WebAddress::parse(address);
    if (!parsed)
        return std::nullopt;
    return parsed->host;
}

QString registrableDomainOfHost(QStringView host) {
    const auto canonical = WebAddress::Host::make(host);
    if (!canonical)
        return host.toString().toLower();
    // site() reads only the host and the flag, so scheme and port can stay absent.
    const WebAddress address{std::nullopt, canonical->text(), std::nullopt, canonical->matchesHostAndPort()};
    if (address.matchesHostAndPort)
        return address.host;
    return address.site().value_or(address.host);
}

std::optional<QString> registrableDomain(QStringView address) {
    const auto parsed = WebAddress::parse(address);
    if (!parsed)
        return std::nullopt;
    return registrableDomainOfHost(parsed->host);
}

bool matches(QStringView savedURI, QStringView requested) {
    const auto saved = WebAddress::parse(savedURI);
    const auto page = WebAddress::parse(requested);
    if (!saved || !page)
        return false;
    const auto kind = matchKind(*saved, *page, page->site());
    // An https login on an http page has a kind of its own and therefore counts as no match here.
    return kind == LoginMatchKind::exactHost || kind == LoginMatchKind::sameSite;
}

std::optional<LoginMatchKind> matchKind(const WebAddress& saved, const WebAddress& page,
                                        const std::optional<QString>& pageSite) {
    std::optional<LoginMatchKind> kind;
    // One IP or localhost address is enough to rule out site matching; both must then be of that
    // sort, with equal hosts and agreeing ports.
    if (saved.matchesHostAndPort || page.matchesHostAndPort) {
        if (saved.matchesHostAndPort && page.matchesHostAndPort && saved.host == page.host &&
            portsAgree(saved, page))
            kind = LoginMatchKind::exactHost;
    } else if (saved.host == page.host) {
        // Ports are not compared for domain names: "example.com:8443" and "example.com" match
        // exactly.
        kind = LoginMatchKind::exactHost;
    } else if (pageSite && saved.host.endsWith(*pageSite) && saved.site() == pageSite) {
        // The endsWith test is a cheap filter before the suffix-list lookup in site(). Alone it
        // would accept "notexample.com" for "example.com".
        kind = LoginMatchKind::sameSite;
    }
    // Only an existing match is downgraded, and only when both schemes are written out; a saved
    // address without a scheme keeps its kind.
    if (kind && page.scheme == WebAddress::Scheme::http && saved.scheme == WebAddress::Scheme::https)
        kind = LoginMatchKind::insecurePage;
    return kind;
}

} // namespace quiventra::URLMatching
