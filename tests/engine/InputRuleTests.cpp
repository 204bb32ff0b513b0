/*
 * Tables of inputs and expected results pin down how typed text becomes a server address, a
 * mailbox, an invite code or a verification code. The functions under test are called directly
 * with text and flags, so the cases share no state and can run in any order. For a typed address,
 * parsing and the problem text are checked on the same rows, because the two have to agree: a
 * refused address needs a message and an accepted one must have none.
 */
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/ServerAddress.h"
#include "QuiventraKit/engine/account/InputRules.h"

#include <gtest/gtest.h>

using namespace quiventra;

namespace {
// Expected when the address itself reads well but would use plain http to a host that is not
// loopback. The texts are compared whole, so a change of wording must be made here too.
const char* const plainHTTPMessage = "Plain http is accepted only for a server on this device (localhost). "
                                     "Use an https address for this server.";
const char* const invalidMessage = "The server address is not valid.";
} // namespace

// The host is compared as text, without regard to case and after its square brackets are taken
// off, even a doubled pair as in "[[::1]]".
TEST(ServerAddress, LoopbackHostsAreTheThreeNamesOnly) {
    for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "::1", "[::1]", "[[::1]]"})
        EXPECT_TRUE(ServerAddress::isLoopbackHost(host)) << host;
    for (const char* host : {"127.0.0.2", "0.0.0.0", "localhost.", "0:0:0:0:0:0:0:1", "my-laptop", "", "[]"})
        EXPECT_FALSE(ServerAddress::isLoopbackHost(host)) << host;
}

TEST(ServerAddress, AllowedURLsNeedAHostAndHttpsOrLoopbackHttp) {
    struct Case {
        const char* url;
        bool allowed;
        bool allowedOnLAN;
    };
    // The two flags differ in one row, plain http to 192.168.1.20. Neither a wrong scheme nor a
    // missing host is excused by the wider setting.
    const Case cases[] = {
        {"https://vault.example.com", true, true},
        {"HTTPS://vault.example.com:8443/base", true, true},
        {"http://localhost:8686", true, true},
        {"http://[::1]:8686", true, true},
        {"http://192.168.1.20:8686", false, true},
        {"ftp://vault.example.com", false, false},
        {"https:", false, false},
        {"https:///path", false, false},
        {"vault.example.com", false, false},
    };
    for (const Case& c : cases) {
        const QUrl url(c.url);
        EXPECT_EQ(ServerAddress::isAllowedServerURL(url), c.allowed) << c.url;
        // The second argument lifts the loopback limit on plain http and nothing else, so ftp
        // stays refused with it.
        EXPECT_EQ(ServerAddress::isAllowedServerURL(url, true), c.allowedOnLAN) << c.url;
    }
}

TEST(ServerAddress, TypedTextBecomesAnAddressOrAProblem) {
    struct Case {
        const char* typed;
        const char* url; // nullptr: refused
        const char* problem;
    };
    const Case cases[] = {
        {"vault.example.com", "https://vault.example.com", nullptr},
        {"  vault.example.com/ \n", "https://vault.example.com", nullptr},
        {"https://vault.example.com///", "https://vault.example.com", nullptr},
        {"https://vault.example.com:8443/base/", "https://vault.example.com:8443/base", nullptr},
        {"https://vault.example.com/Base?x=1", "https://vault.example.com/Base?x=1", nullptr},
        {"localhost:8686", "http://localhost:8686", nullptr},
        {"127.0.0.1:8686/", "http://127.0.0.1:8686", nullptr},
        {"[::1]:8686", "http://[::1]:8686", nullptr},
        {"http://localhost:8686", "http://localhost:8686", nullptr},
        {"HTTPS://vault.example.com", "https://vault.example.com", nullptr},
        {"http://192.168.1.20:8686", nullptr, plainHTTPMessage},
        {"http://vault.example.com", nullptr, plainHTTPMessage},
        {"ftp://vault.example.com", nullptr, invalidMessage},
        {"https://", nullptr, invalidMessage},
        {"", nullptr, invalidMessage},
        {"   \t ", nullptr, invalidMessage},
        {"vault.example.com/?next=https://other.example", nullptr, invalidMessage},
        {"https://vault example.com", nullptr, invalidMessage},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> url = ServerAddress::parseServerURL(c.typed);
        if (c.url) {
            ASSERT_TRUE(url) << c.typed;
            EXPECT_EQ(url->toString(), c.url) << c.typed;
        } else {
            EXPECT_FALSE(url) << c.typed;
        }
        // A null problem has to become nullopt here, since an optional built from it would hold a
        // null string and differ from "no problem".
        EXPECT_EQ(ServerAddress::serverAddressProblem(c.typed),
                  c.problem ? std::optional<QString>(c.problem) : std::nullopt)
            << c.typed;
    }
    // The plain-http exception for other hosts, when a caller asks for it.
    EXPECT_EQ(ServerAddress::parseServerURL("http://192.168.1.20:8686", true),
              QUrl("http://192.168.1.20:8686"));
}

TEST(ServerAddress, AnAddressMustStandBeforeEveryRequestPathAsItIs) {
    struct Case {
        const char* typed;
        const char* url; // nullptr: refused as not valid
    };
    // Request paths are appended to the address, so a "." or ".." segment, plain or
    // percent-encoded, could change where they lead. A fragment is refused even when empty, and so
    // is an empty query, though "?x=1" is kept.
    const Case cases[] = {
        {"localhost:8686/../..?", nullptr},
        {"https://vault.example.com/../../", nullptr},
        {"https://vault.example.com/base/..", nullptr},
        {"https://vault.example.com/base/./v1", nullptr},
        {"https://vault.example.com/%2e%2e/base", nullptr},
        {"https://vault.example.com/%2E./base", nullptr},
        {"https://vault.example.com/base/%2e", nullptr},
        {"https://vault.example.com/base?", nullptr},
        {"https://vault.example.com/base#", nullptr},
        {"https://vault.example.com?#", nullptr},
        {"https://vault.example.com/base#top", nullptr},
        {"https://vault.example.com/base?x=1#top", nullptr},
        // Dots inside a segment, and a query, stay as typed.
        {"https://vault.example.com/base?x=1", "https://vault.example.com/base?x=1"},
        {"https://vault.example.com/.well-known/vault", "https://vault.example.com/.well-known/vault"},
        {"https://vault.example.com/v1..2/...", "https://vault.example.com/v1..2/..."},
    };
    for (const Case& c : cases) {
        // Plain http is allowed here so that a refusal can come only from the form of the address.
        const std::optional<QUrl> url = ServerAddress::parseServerURL(c.typed, true);
        if (c.url) {
            ASSERT_TRUE(url) << c.typed;
            EXPECT_EQ(url->toString(), c.url) << c.typed;
            EXPECT_FALSE(ServerAddress::serverAddressProblem(c.typed)) << c.typed;
        } else {
            EXPECT_FALSE(url) << c.typed;
            EXPECT_EQ(ServerAddress::serverAddressProblem(c.typed), QString(invalidMessage)) << c.typed;
            // Nor is such an address taken from elsewhere (a stored snapshot, a caller's URL).
            EXPECT_FALSE(ServerAddress::isAllowedServerURL(QUrl(c.typed, QUrl::StrictMode), true)) << c.typed;
        }
    }
}

TEST(InputRules, PlainMailboxes) {
    // The part before the @ may have 64 characters; 65 are refused.
    const QString longLocal = QString(64, u'a') + "@example.com";
    const QString tooLongLocal = QString(65, u'a') + "@example.com";
    for (const QString& address : {QString("ann@example.com"), QString("a.b+tag@mail.example.co"),
                                   QString("o'neil_{x}@ex-ample.org"), longLocal, QString("a@b.cd")})
        EXPECT_TRUE(InputRules::isPlainMailbox(address)) << address.toStdString();
    for (const QString& address :
         {QString("a@b.c"), QString("a..b@example.com"), QString(".a@example.com"), QString("a@-ex.com"),
          QString("a@ex-.com"), QString("josé@example.com"), QString("a@exämple.com"),
          QString("Ann@example.com"), tooLongLocal, QString("a@localhost"), QString("Ann <a@example.com>"),
          QString("a b@example.com"), QString("a@example.com\nb@example.com"), QString("")})
        EXPECT_FALSE(InputRules::isPlainMailbox(address)) << address.toStdString();
}

TEST(InputRules, InviteCodes) {
    // Spaces, tabs and hyphens are dropped before the letters are raised to capitals. Raising can
    // lengthen the code, as ß becomes SS in the next case.
    EXPECT_EQ(InputRules::normalizedInviteCode(" ab-cd 12\tef "), QString("ABCD12EF"));
    EXPECT_EQ(InputRules::normalizedInviteCode("straße–x"), QString("STRASSE–X")); // en dash stays
    // Input that holds nothing but separators gives nullopt, not an empty code.
    EXPECT_EQ(InputRules::normalizedInviteCode(" - -\n"), std::nullopt);
    EXPECT_EQ(InputRules::normalizedInviteCode(""), std::nullopt);
}

TEST(InputRules, VerificationCodes) {
    EXPECT_EQ(InputRules::normalizedVerificationCode("1234 5678"), QString("12345678"));
    EXPECT_EQ(InputRules::normalizedVerificationCode(" 1234-5678\n"), QString("12345678"));
    // Exactly eight ASCII digits must remain. Arabic-Indic and full-width digits are refused even
    // though Unicode counts them as digits.
    for (const char* text : {"1234567", "123456789", "1234567a", "١٢٣٤٥٦٧٨", "１２３４５６７８", ""})
        EXPECT_EQ(InputRules::normalizedVerificationCode(QString::fromUtf8(text)), std::nullopt) << text;

    // Formatting is lenient where normalizing is strict: it keeps the first eight digits and drops
    // the rest. The long row holds 123456789012 and gives "1234-5678". The hyphen appears with the
    // fifth digit, so "1234" stays bare. In the last row the 1 carries a combining accent, is no
    // longer a plain digit, and goes together with its accent.
    const std::pair<const char*, const char*> formatted[] = {
        {"1234", "1234"},
        {"12345", "1234-5"},
        {"ab12cd34ef56gh78ij90kl12", "1234-5678"},
        {"1234-5678", "1234-5678"},
        {"", ""},
        {"1\u03012345", "2345"},
    };
    for (const auto& [text, result] : formatted)
        EXPECT_EQ(InputRules::formattedVerificationCode(QString::fromUtf8(text)), QString::fromUtf8(result))
            << text;
}
