// Matching login items to the pages of a request.
#include "QuiventraKit/tools/URLMatching.h"

namespace quiventra::URLMatching {

namespace {

// A parsed page with its site, worked out once and reused for all items.
struct Page {
    WebAddress address;
    std::optional<QString> site;
};

// The best kind over the item's saved addresses and the pages; the first exact host match ends it.
std::optional<LoginMatchKind> bestKind(const VaultItem& item, const QList<Page>& pages) {
    if (item.type.kind() != ItemType::login || !item.login)
        return std::nullopt;
    std::optional<LoginMatchKind> best;
    for (const QString& text : item.login->uris) {
        const auto saved = WebAddress::parse(text);
        // A saved text that is no web address is skipped; the item's other addresses still count.
        if (!saved)
            continue;
        for (const Page& page : pages) {
            const auto kind = matchKind(*saved, page.address, page.site);
            if (kind == LoginMatchKind::exactHost)
                return kind;
            // A smaller enumerator value is the better match, the same ranking that orders the
            // groups in loginMatches.
            if (kind && (!best || *kind < *best))
                best = kind;
        }
    }
    return best;
}

} // namespace

// Page texts that do not parse are dropped; if none is left, the result is empty.
QList<LoginMatch> loginMatches(const QList<VaultItem>& items, const QStringList& pageTexts) {
    QList<Page> pages;
    for (const QString& text : pageTexts)
        if (auto address = WebAddress::parse(text)) {
            // Must run before the next line moves the address away.
            auto site = address->site();
            pages.append({std::move(*address), std::move(site)});
        }
    if (pages.isEmpty() || items.isEmpty())
        return {};

    // One list per kind, indexed by the enumerator's value, so the values must stay within 0 to 2.
    // An item goes into one list only, under its best kind, and so appears once however many pages
    // it matches.
    QList<LoginMatch> groups[3];
    for (const VaultItem& item : items)
        if (const auto kind = bestKind(item, pages))
            groups[static_cast<int>(*kind)].append({item, *kind});
    return groups[0] + groups[1] + groups[2];
}

// Keeps the order of loginMatches, so exact hosts still come before same-site items.
QList<VaultItem> logins(const QList<VaultItem>& items, const QStringList& pages, bool includeInsecure) {
    QList<VaultItem> result;
    for (const LoginMatch& match : loginMatches(items, pages))
        if (includeInsecure || match.kind != LoginMatchKind::insecurePage)
            result.append(match.item);
    return result;
}

bool stillMatches(const VaultItem& item, QStringView service) {
    // One item and one page give at most one match, so the first entry is the whole answer. A
    // service text that does not parse gives no match and so false.
    const QList<LoginMatch> matches = loginMatches({item}, {service.toString()});
    return !matches.isEmpty() && matches.first().kind != LoginMatchKind::insecurePage;
}

} // namespace quiventra::URLMatching
