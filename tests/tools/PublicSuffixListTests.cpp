/*
 * Checks the public suffix lookup and the two layers below it, the domain name check and the
 * Punycode encoder. A small fixture table, parsed once and shared, makes every rule kind testable
 * with known answers, while the last test runs the shipped list against an installed set of
 * checks. Lookups take a host through DomainName to its ASCII labels and count how many of them
 * form the suffix; the registrable domain is that suffix plus one label.
 */
#include "QuiventraKit/tools/DomainName.h"
#include "QuiventraKit/tools/PublicSuffixList.h"
#include "QuiventraKit/tools/Punycode.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace quiventra;
namespace PSL = quiventra::PublicSuffixList;

namespace {

// A normal rule for "t", a wildcard over "k" with the exception "w.k", a rule written in Unicode,
// lines the parser must skip, and a private section.
const char fixture[] = "// leading comment\n"
                       "t\n"
                       "*.k\n"
                       "!w.k\n"
                       "// ===BEGIN ICANN DOMAINS===\n"
                       "com\n"
                       " indented\n"
                       "\tindented2\n"
                       "trailing extra words\n"
                       "crlf\r\n"
                       "bad..rule\n"
                       "*\n"
                       "\xe5\x85\xac\xe5\x8f\xb8.cn\n" // 公司.cn
                       "cn\n"
                       "// ===END ICANN DOMAINS===\n"
                       "// ===BEGIN PRIVATE DOMAINS===\n"
                       "blogspot.com\n"
                       "com\n";

// Parsed on first use and only read afterwards, so the tests do not depend on their order.
const PSL::Rules& rules() {
    static const PSL::Rules table{QByteArrayView(fixture)};
    return table;
}

// Counts the labels of the suffix. An invalid host and a host that no rule covers both give
// nullopt.
std::optional<int> suffixLength(const QString& host) {
    const auto name = DomainName::make(host);
    return name ? rules().publicSuffixLength(name->asciiLabels()) : std::nullopt;
}

// Makes a missing value readable in failure messages and distinct from an empty string.
std::string show(const std::optional<QString>& text) {
    return text ? text->toStdString() : "<none>";
}

} // namespace

TEST(PublicSuffixRules, CountsAcceptedLinesBySection) {
    // The three rules before the first section marker count as ICANN ones. Indented lines,
    // "bad..rule" and the bare "*" are dropped, and "trailing extra words" counts as "trailing".
    // The second "com" counts again, under the private section.
    EXPECT_EQ(rules().icannRuleCount(), 8); // t, k, w.k, com, trailing, crlf, 公司.cn, cn
    EXPECT_EQ(rules().privateRuleCount(), 2);
}

TEST(PublicSuffixRules, LongestMatchWithWildcardsAndExceptions) {
    // For "x.a.b.k" the wildcard makes "b.k" the suffix, two labels, so "a.b.k" is registrable.
    // For "x.w.k" the exception beats the wildcard and leaves "k", so "w.k" itself is registrable.
    // A bare "k" matches nothing, as the wildcard needs a label before it, and "t" is a suffix
    // with nothing in front. The Unicode rule also covers its "xn--" spelling, and the answer
    // keeps the spelling of the host.
    const struct {
        const char* host;
        std::optional<int> length;
        std::optional<QString> registrable;
    } cases[] = {
        {"a.b.t", 1, "b.t"},
        {"A.B.T.", 1, "b.t"},
        {"t", 1, std::nullopt},
        {"a.b.k", 2, "a.b.k"},
        {"x.a.b.k", 2, "a.b.k"},
        {"w.k", 1, "w.k"},
        {"x.w.k", 1, "w.k"},
        {"k", std::nullopt, std::nullopt},
        {"example.made-up", std::nullopt, std::nullopt},
        {"a.blogspot.com", 2, "a.blogspot.com"},
        {"example.com", 1, "example.com"},
        {"x.trailing", 1, "x.trailing"},
        {"x.crlf", 1, "x.crlf"},
        {"x.indented", std::nullopt, std::nullopt},
        {"x.rule", std::nullopt, std::nullopt},
        {"www.\u98df\u72ee.\u516c\u53f8.CN", 2, QStringLiteral("\u98df\u72ee.\u516c\u53f8.cn")},
        {"shishi.xn--55qx5d.cn", 2, "shishi.xn--55qx5d.cn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(suffixLength(QString::fromUtf8(c.host)), c.length);
        EXPECT_EQ(show(PSL::registrableDomain(QString::fromUtf8(c.host), rules())), show(c.registrable));
    }
    EXPECT_TRUE(PSL::isPublicSuffix(u"com", rules()));
    EXPECT_TRUE(PSL::isPublicSuffix(u"anything.k", rules()));
    EXPECT_FALSE(PSL::isPublicSuffix(u"example.com", rules()));
    EXPECT_FALSE(PSL::isPublicSuffix(u"w.k", rules()));
}

TEST(PublicSuffixRules, AnEmptyTableAnswersNothing) {
    // Without rules there is no fallback to the last label: each lookup comes back empty or false.
    const PSL::Rules empty;
    EXPECT_EQ(empty.publicSuffixLength({"example", "com"}), std::nullopt);
    EXPECT_EQ(PSL::registrableDomain(u"www.example.com", empty), std::nullopt);
    EXPECT_FALSE(PSL::isPublicSuffix(u"com", empty));
    // The filled table has to cope with an empty list of labels as well.
    EXPECT_EQ(rules().publicSuffixLength({}), std::nullopt);
}

TEST(DomainName, ChecksLabelsAndGivesTheirAsciiForm) {
    // One final dot is dropped, but two are refused, like any other empty label. A last label that
    // reads as a number, decimal or hexadecimal, is refused, even a bare "0x"; "0xg" is no number
    // and passes, and digits are fine in earlier labels.
    const struct {
        QString text;
        std::optional<QString> ascii;
    } cases[] = {
        {"WWW.Example.COM.", "www.example.com"},
        {"a_b-c.example", "a_b-c.example"},
        {QStringLiteral("B\u00fccher.example"), "xn--bcher-kva.example"},
        {QStringLiteral("Bu\u0308cher.example"), "xn--bcher-kva.example"}, // composed to NFC first
        {QStringLiteral("\u98df\u72ee.com.cn"), "xn--85x722f.com.cn"},
        {"", std::nullopt},
        {".", std::nullopt},
        {".example.com", std::nullopt},
        {"a..example", std::nullopt},
        {"example.com..", std::nullopt},
        {"exa mple.com", std::nullopt},
        {"exa!mple.com", std::nullopt},
        {QStringLiteral("b\u00fc!cher.example"), std::nullopt},
        {QStringLiteral("b\u00fc\u00a0cher.example"), std::nullopt},
        {QStringLiteral("b\u00fc\u0085cher.example"), std::nullopt},
        {"example.123", std::nullopt},
        {"example.0x1f", std::nullopt},
        {"example.0x", std::nullopt},
        {"example.0xg", "example.0xg"},
        {"123.example", "123.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto name = DomainName::make(c.text);
        EXPECT_EQ(show(name ? std::optional(name->asciiName()) : std::nullopt), show(c.ascii));
    }
    // labels() keeps the Unicode spelling in lower case, while asciiName() above gives the encoded
    // one.
    EXPECT_EQ(DomainName::make(QStringLiteral("B\u00fccher.Example"))->labels(),
              (QStringList{QStringLiteral("b\u00fccher"), "example"}));
}

TEST(DomainName, RefusesNamesLongerThan253AsciiBytes) {
    // Three labels of 63 and their dots take 3 * 64 = 192 bytes, so 61 more reach exactly 253 and
    // 62 more are one too many. The final dot of the third check does not count.
    const QString three = QString(63, u'a') + u'.' + QString(63, u'a') + u'.' + QString(63, u'a') + u'.';
    EXPECT_TRUE(DomainName::make(three + QString(61, u'b')));
    EXPECT_FALSE(DomainName::make(three + QString(62, u'b')));
    EXPECT_TRUE(DomainName::make(three + QString(61, u'b') + u'.'));
    EXPECT_FALSE(DomainName::make(QString(1025, u'a')));
}

TEST(Punycode, EncodesTheSamplesOfRfc3492) {
    const struct {
        std::u32string input;
        QString output;
    } cases[] = {
        {U"abc", "abc-"},
        {U"\u00fc", "tda"},
        {U"b\u00fccher", "bcher-kva"},
        {U"m\u00fcnchen", "mnchen-3ya"},
        {U"\u4ed6\u4eec\u4e3a\u4ec0\u4e48\u4e0d\u8bf4\u4e2d\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
        {U"3\u5e74B\u7d44\u91d1\u516b\u5148\u751f", "3B-ww4c5e180e575a65lsy2b"},
        {U"\U0001F600", "e28h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Punycode::encode(c.input), c.output) << c.output.toStdString();
}

// The checks Debian's publicsuffix package ships with the list. Top-level labels no rule names
// ("example") get no registrable domain here, since the lookup has no implicit "*" rule.
TEST(PublicSuffixList, ShippedListPassesTheDebianChecks) {
    // Lower bounds, not exact counts, let the list grow or shrink a little while a truncated or
    // missing one still fails.
    ASSERT_GT(PSL::icannRuleCount(), 5000);
    ASSERT_GT(PSL::privateRuleCount(), 1000);
    EXPECT_EQ(PSL::ruleCount(), PSL::icannRuleCount() + PSL::privateRuleCount());

    QFile file(QStringLiteral(QUIVENTRA_PSL_CHECKS));
    // The checks file is optional; the counts above have been tested by then.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        GTEST_SKIP() << "publicsuffix checks not installed at " << QUIVENTRA_PSL_CHECKS;
    // The second group stays uncaptured for null, which leaves expected empty. Lines whose host is
    // null do not match the pattern and are passed over.
    const QRegularExpression check(QStringLiteral(R"(^checkPublicSuffix\('([^']*)', (?:'([^']*)'|null)\);)"));
    int checked = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const auto match = check.match(line);
        if (!match.hasMatch())
            continue;
        const QString host = match.captured(1);
        std::optional<QString> expected;
        if (match.hasCaptured(2) && !host.toLower().endsWith(QStringLiteral(".example")))
            expected = match.captured(2);
        EXPECT_EQ(show(PSL::registrableDomain(host)), show(expected)) << line.toStdString();
        ++checked;
    }
    // If the pattern matched no line, the loop would pass without testing anything.
    EXPECT_GT(checked, 70);
}
