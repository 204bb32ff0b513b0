/*
 * Checks which saved logins are offered for a page's addresses. One shared table of items is
 * matched against different pages, and the results are turned into short strings such as
 * "b:exact", so that one comparison covers the members, their kinds and their order. The later
 * checks cover the plain login list, with and without insecure matches, and the recheck of a
 * single item.
 */
#include "QuiventraKit/tools/URLMatching.h"

#include <gtest/gtest.h>

using namespace quiventra;

namespace {

// With nullopt the item has no login data at all, while an empty list gives login data without
// addresses. The data is set whatever the type, so that a note can carry an address too.
VaultItem item(const char* id, ItemType type, std::optional<QStringList> uris) {
    VaultItem result(type, QString::fromLatin1(id), QString::fromLatin1(id),
                     QDateTime::fromSecsSinceEpoch(0));
    result.login.reset();
    if (uris) {
        result.login = LoginData();
        result.login->uris = *uris;
    }
    return result;
}

QStringList ids(const QList<VaultItem>& items) {
    QStringList result;
    for (const VaultItem& i : items)
        result.append(i.id);
    return result;
}

QStringList describe(const QList<LoginMatch>& matches) {
    // Indexed by the numeric value of the match's kind, so the order here has to follow the enum.
    static const char* kinds[] = {"exact", "site", "insecure"};
    QStringList result;
    for (const LoginMatch& m : matches)
        result.append(m.item.id + u':' + QLatin1String(kinds[int(m.kind)]));
    return result;
}

// Items c and h hold a fitting address but are not logins, d has no login data and i no address,
// so none of them may ever match. Item f puts an unusable address before a good one, which must
// not stop the search. Tests below pick items by index, so new entries belong at the end.
const QList<VaultItem> items = {
    item("a", ItemType::login, QStringList{"https://login.example.com"}),
    item("b", ItemType::login, QStringList{"https://login.example.com", "www.example.com"}),
    item("c", ItemType::note, QStringList{"https://www.example.com"}),
    item("d", ItemType::login, std::nullopt),
    item("e", ItemType::login, QStringList{"http://example.com"}),
    item("f", ItemType::login, QStringList{"not an address", "https://www.example.com/x"}),
    item("g", ItemType::login, QStringList{"https://www.other.com"}),
    item("h", ItemType(QStringLiteral("passkey")), QStringList{"https://www.example.com"}),
    item("i", ItemType::login, QStringList{}),
};

} // namespace

TEST(LoginMatching, GroupsItemsByTheirBestKindInItemOrder) {
    // In the first case the page uses http. The address of b without a scheme fits it exactly, and
    // this best kind wins over the insecure match of its https address. Item e shares only the
    // site, and a and f were saved with https, so they are insecure. Within one kind the table's
    // order holds; with several pages, as in the third case, an item again counts once, by its
    // best match.
    const struct {
        QStringList pages;
        QStringList expected;
    } cases[] = {
        {{"http://www.example.com/", "no address here"}, {"b:exact", "e:site", "a:insecure", "f:insecure"}},
        {{"https://www.example.com/"}, {"b:exact", "f:exact", "a:site", "e:site"}},
        {{"https://other.com", "https://example.com"}, {"e:exact", "a:site", "b:site", "f:site", "g:site"}},
        {{"https://unrelated.org"}, {}},
        {{"nonsense", ""}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages.join(u' ').toStdString());
        EXPECT_EQ(describe(URLMatching::loginMatches(items, c.pages)), c.expected);
    }
    EXPECT_TRUE(URLMatching::loginMatches({}, {"https://www.example.com"}).isEmpty());
    EXPECT_EQ(URLMatching::loginMatches(items, {"https://www.example.com"}).first().item, items[1]);
}

TEST(LoginMatching, LoginsLeaveOutInsecureMatchesUnlessAsked) {
    const QStringList page = {"http://www.example.com/"};
    EXPECT_EQ(ids(URLMatching::logins(items, page)), (QStringList{"b", "e"}));
    // Insecure matches come after all the others, so a follows e although it stands first in the
    // table.
    EXPECT_EQ(ids(URLMatching::logins(items, page, true)), (QStringList{"b", "e", "a", "f"}));

    // Item a was saved with https: another host of the same site still matches, but the same page
    // over http does not. Item c has the exact address and fails for being a note.
    EXPECT_TRUE(URLMatching::stillMatches(items[0], u"https://www.example.com"));
    EXPECT_FALSE(URLMatching::stillMatches(items[0], u"http://www.example.com"));
    EXPECT_FALSE(URLMatching::stillMatches(items[2], u"https://www.example.com"));
    EXPECT_FALSE(URLMatching::stillMatches(items[0], u"not an address"));
}
