/*
 * Follows a web address from typed text to the decision whether a saved login belongs to a page.
 * The first two tests check parsing into scheme, host and port, and the site derived from the
 * host. The URLMatching tests build on that: they reduce hosts to registrable domains, then grade
 * pairs of saved address and page. Results are often compared through the two text helpers, so
 * that a failure shows the address and not raw bytes.
 */
#include "QuiventraKit/tools/URLMatching.h"
#include "QuiventraKit/tools/WebAddress.h"

#include <gtest/gtest.h>

using namespace quiventra;
using Scheme = WebAddress::Scheme;

namespace {

// A dash stands for a missing scheme or port, so an address without a port differs from one that
// spells out 443.
std::string describe(const std::optional<WebAddress>& a) {
    if (!a)
        return "<no address>";
    const char* scheme = !a->scheme ? "-" : (*a->scheme == Scheme::http ? "http" : "https");
    return std::string(scheme) + " " + a->host.toStdString() + " " +
           (a->port ? std::to_string(*a->port) : "-") + (a->matchesHostAndPort ? " host+port" : "");
}

std::string show(const std::optional<QString>& text) {
    return text ? text->toStdString() : "<none>";
}

} // namespace

// Scheme and port stay empty unless written; no default is filled in. Path, query and user name
// are dropped, but control characters in the path still refuse the whole text, while a space there
// does not. An address with a scheme may carry a user name, ending at the last @; without a scheme
// it is refused.
TEST(WebAddress, ParsesIntoCanonicalFormOrRefuses) {
    const auto none = std::optional<WebAddress>();
    // The last argument marks hosts that are compared by host and port: IP addresses, localhost
    // and names below it. A plain name such as intranet is not one of them.
    const auto address = [](std::optional<Scheme> scheme, const char* host, std::optional<int> port,
                            bool hostAndPort = false) {
        return std::optional(WebAddress{scheme, QString::fromUtf8(host), port, hostAndPort});
    };
    const struct {
        QString text;
        std::optional<WebAddress> expected;
    } cases[] = {
        {"HTTPS://Example.COM:443/Path?q#f", address(Scheme::https, "example.com", 443)},
        {"  http://example.com  ", address(Scheme::http, "example.com", {})},
        {"example.com", address({}, "example.com", {})},
        {"example.com/login:80", address({}, "example.com", {})},
        {"example.com:8080", address({}, "example.com", 8080)},
        {"intranet:8080/x", address({}, "intranet", 8080)},
        {"https://example.com:", address(Scheme::https, "example.com", {})},
        {"https://example.com/a b", address(Scheme::https, "example.com", {})},
        {"https://user:pw@x@Example.com/", address(Scheme::https, "example.com", {})},
        {QStringLiteral("https://B\u00fccher.example/"), address(Scheme::https, "xn--bcher-kva.example", {})},
        {"https://ex!ample.com", address(Scheme::https, "ex!ample.com", {})},
        {"http://1.2.3.4./", address(Scheme::http, "1.2.3.4", {}, true)},
        {"10.0.0.1:8443", address({}, "10.0.0.1", 8443, true)},
        {"https://[2001:DB8:0:0:0:0:0:1]:8443/", address(Scheme::https, "[2001:db8::1]", 8443, true)},
        {"http://[::ffff:1.2.3.4]", address(Scheme::http, "[::ffff:1.2.3.4]", {}, true)},
        {"localhost:3000", address({}, "localhost", 3000, true)},
        {"http://App.Localhost./", address(Scheme::http, "app.localhost", {}, true)},
        {"", none},
        {" \n", none},
        {"https://", none},
        {"https:///path", none},
        {"mailto:1234", none},
        {"tel:5551234", none},
        {"facetime-audio:123", none},
        {"example.com:123456", none},
        {"example.com:99999", none},
        {"https://example.com:65536", none},
        {"example.com:80a", none},
        {"ftp://example.com", none},
        {"javascript://example.com", none},
        {"user@example.com", none},
        {"https://exa\\mple.com", none},
        {"https://example.com/\x01", none},
        {"https://example.com/\x7f", none},
        {"https://exa mple.com", none},
        {"http://01.2.3.4", none},
        {"http://256.1.1.1", none},
        {"http://1.2.3", none},
        {"2001:db8::1", none},
        {"fe80::1", none},
        {"https://[::1", none},
        {"https://[::1]x", none},
        {"https://[::1]:99999", none},
        {"https://[example.com]", none},
        {"https://[1::2::3]", none},
        {"https://example.123", none},
        {"https://exa%mple.com", none},
        {"https://a..b", address(Scheme::https, "a..b", {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Comparing the descriptions covers scheme, host, port and the host and port flag in one
        // go.
        EXPECT_EQ(describe(WebAddress::parse(c.text)), describe(c.expected));
    }
}

TEST(WebAddress, SiteIsTheRegistrableDomainOfDomainHostsOnly) {
    // co.uk is itself a public suffix and made-up is on no list, so neither has a site.
    // blogspot.com counts as a suffix too, which makes b.blogspot.com the site of
    // a.b.blogspot.com.
    const struct {
        // Read as UTF-8. The literal with the u umlaut is split in two because the c after it
        // would otherwise be taken as part of the hex escape.
        const char* text;
        std::optional<QString> site;
    } cases[] = {
        {"https://www.example.co.uk/x", "example.co.uk"},
        {"https://example.com", "example.com"},
        {"https://a.b.blogspot.com", "b.blogspot.com"},
        {"https://co.uk", std::nullopt},
        {"https://example.made-up", std::nullopt},
        {"https://ex!ample.com", std::nullopt},
        {"https://127.0.0.1", std::nullopt},
        {"http://app.localhost", std::nullopt},
        {"https://www.b\xc3\xbc"
         "cher.de",
         "xn--bcher-kva.de"},
    };
    // The parse result is used without a check, so every text in this table has to be a valid
    // address, even where no site is expected.
    for (const auto& c : cases)
        EXPECT_EQ(show(WebAddress::parse(QString::fromUtf8(c.text))->site()), show(c.site)) << c.text;
}

TEST(URLMatching, HostsAndRegistrableDomains) {
    EXPECT_EQ(show(URLMatching::host(u"https://User@Example.com:8443/x")), "example.com");
    EXPECT_EQ(show(URLMatching::webHost(u"mailto:someone")), "<none>");

    // This lookup always has an answer here: a host without a registrable domain comes back itself
    // in normal form, as [::1] and co.uk do. Even text that is no host is only lower-cased.
    const struct {
        QString host;
        QString domain;
    } hosts[] = {
        {"WWW.Example.co.UK", "example.co.uk"},
        {"[0:0::1]", "[::1]"},
        {"localhost", "localhost"},
        {"intranet", "intranet"},
        {"co.uk", "co.uk"},
        {"Not A Host!", "not a host!"},
    };
    for (const auto& h : hosts)
        EXPECT_EQ(URLMatching::registrableDomainOfHost(h.host), h.domain) << h.host.toStdString();
    EXPECT_EQ(show(URLMatching::registrableDomain(u"https://a.b.example.com/x")), "example.com");
    // Starting from a whole address there is no such fallback when the text has no web host.
    EXPECT_EQ(show(URLMatching::registrableDomain(u"mailto:x")), "<none>");
}

TEST(URLMatching, GradesSavedAddressesAgainstPages) {
    using K = LoginMatchKind;
    const std::optional<K> none;
    const struct {
        const char* saved;
        const char* page;
        // Empty means no match at all, which is not the same as insecurePage.
        std::optional<K> kind;
    } cases[] = {
        {"https://example.com", "https://example.com/login", K::exactHost},
        {"example.com", "https://EXAMPLE.com.", K::exactHost},
        {"https://example.com:8080", "https://example.com", K::exactHost},
        {"https://login.example.com", "https://www.example.com", K::sameSite},
        {"https://example.com", "https://www.example.com", K::sameSite},
        {"https://login.example.co.uk", "https://example.co.uk", K::sameSite},
        {"https://notexample.com", "https://example.com", none},
        {"https://example.org", "https://example.com", none},
        {"https://a.blogspot.com", "https://b.blogspot.com", none},
        {"https://co.uk", "https://co.uk", K::exactHost},
        {"https://a.co.uk", "https://b.co.uk", none},
        {"https://example.com", "http://example.com", K::insecurePage},
        {"https://login.example.com", "http://example.com", K::insecurePage},
        {"http://example.com", "https://example.com", K::exactHost},
        {"example.com", "http://example.com", K::exactHost},
        // Addresses that match only by host and port.
        {"https://192.168.1.1", "192.168.1.1", K::exactHost},
        {"192.168.1.1", "http://192.168.1.1:80", K::exactHost},
        {"192.168.1.1:443", "192.168.1.1", K::exactHost},
        {"192.168.1.1:8080", "192.168.1.1", none},
        {"https://192.168.1.1", "https://192.168.1.1:8443", none},
        {"https://192.168.1.1:8443", "192.168.1.1:8443", K::exactHost},
        {"http://192.168.1.1", "https://192.168.1.1", none},
        {"https://192.168.1.1", "http://192.168.1.1:443", K::insecurePage},
        {"http://localhost:3000", "localhost:3000", K::exactHost},
        {"https://[::1]:8443", "https://[0:0::1]:8443", K::exactHost},
        {"https://app.localhost", "https://other.localhost", none},
        {"https://127.0.0.1", "https://localhost", none},
        {"https://example.com", "https://127.0.0.1", none},
        {"https://127.0.0.1", "https://example.com", none},
        {"https://intranet", "https://intranet:9000", K::exactHost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.saved) + " vs " + c.page);
        const auto saved = WebAddress::parse(QString::fromUtf8(c.saved));
        const auto page = WebAddress::parse(QString::fromUtf8(c.page));
        // Both are dereferenced below, so a row that does not parse ends the test here.
        ASSERT_TRUE(saved && page);
        EXPECT_EQ(URLMatching::matchKind(*saved, *page, page->site()), c.kind);
        // The yes or no form accepts only an exact host or the same site; insecurePage counts as
        // no, just like an empty grade.
        EXPECT_EQ(URLMatching::matches(QString::fromUtf8(c.saved), QString::fromUtf8(c.page)),
                  c.kind == K::exactHost || c.kind == K::sameSite);
    }
    // Text that cannot be parsed gives false and not an error.
    EXPECT_FALSE(URLMatching::matches(u"not an address", u"https://example.com"));
}
