/*
 * Exercises the reading of a VaultItem from its plaintext JSON document, the writing of it back,
 * and the behaviour of items and their kinds in memory. Document tests go through read(), which
 * supplies a fixed id and revision from outside the text, and most compare plaintextJSON() with
 * literal bytes, so key order and spacing count. Reading replaces values of the wrong kind with
 * defaults but throws JSONCodingError when the text is not a JSON object. Later tests build items
 * with the constructor and check what is derived from them: the subtitle, the minimized copy and
 * the names of an ItemType.
 */
#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace quiventra;

namespace {

// A file that cannot be opened fails the test but does not stop it: the helper goes on and returns
// an empty array, so a parse error may follow as a second symptom. QUIVENTRA_TEST_DATA_DIR has to
// be a string literal, because it is joined to the literal beside it at compile time.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(QUIVENTRA_TEST_DATA_DIR "/fixtures/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The id and revision come from the caller, not from the document. Checks further down rely on
// exactly "id-1" and 4.
VaultItem read(QByteArrayView document) {
    return VaultItem::fromPlaintext("id-1", 4, document);
}

// One read followed by one write. Feeding the result in again and getting the same bytes shows
// that the written form is stable.
QByteArray rewritten(QByteArrayView document) {
    return read(document).plaintextJSON();
}

} // namespace

TEST(ItemDocument, EmptyObjectReadsAsEmptyLoginAndWritesEveryOwnKey) {
    const VaultItem item = read("{}");
    EXPECT_EQ(item.type, ItemType::login);
    EXPECT_EQ(item.id, QStringLiteral("id-1"));
    EXPECT_EQ(item.revision, 4);
    EXPECT_EQ(item.vaultId, QStringLiteral("default"));
    // A missing type reads as login, yet no login part is made up for it. The part stays absent
    // and the text below has no "login" key.
    EXPECT_FALSE(item.login || item.card || item.identity || item.folderId);
    EXPECT_TRUE(item.extras.isEmpty());
    // An absent folder is written as null, while absent parts are left out altogether. The id,
    // revision and vaultId set on the item do not appear in the document.
    EXPECT_EQ(item.plaintextJSON(), QByteArray(R"({"type":"login","name":"","notes":"","favorite":false,)"
                                               R"("folderId":null,"fields":[],"passwordHistory":[],)"
                                               R"("createdAt":"","updatedAt":""})"));
}

TEST(ItemDocument, KeepsUnknownKeysAtEveryLevelAndDropsMistypedValues) {
    const VaultItem item = read(fixture("item-from-another-client.json"));
    EXPECT_EQ(item.name, QStringLiteral("Mail"));
    ASSERT_TRUE(item.login);
    EXPECT_EQ(item.login->password, QStringLiteral("p\u00e4ss"));
    EXPECT_EQ(item.login->uris, QStringList({"https://mail.example", "https://example.org"}));
    EXPECT_EQ(item.login->totp, std::nullopt);
    // Stops the test here if the size is wrong, since the next lines index into the list.
    ASSERT_EQ(item.fields.size(), 2);
    EXPECT_TRUE(item.fields[0].isHidden());
    EXPECT_EQ(item.fields[1].type, QStringLiteral("markdown"));
    EXPECT_EQ(item.passwordHistory.size(), 1);
    // Extras come out in the sorted order of a parsed object, in which upper case precedes lower
    // case, so "Attachments" stands before "id".
    EXPECT_EQ(item.extras.keys(), QStringList({"Attachments", "id", "zeta"}));
    EXPECT_EQ(item.id, QStringLiteral("id-1")); // an "id" key in the document is only an extra

    const QByteArray expected = fixture("item-from-another-client.written.json");
    // The comparison is on exact bytes, so even a final newline added to the fixture would break
    // it.
    EXPECT_EQ(item.plaintextJSON(), expected);
    EXPECT_EQ(rewritten(expected), expected); // writing is stable
}

TEST(ItemDocument, ValuesOfTheWrongKindTakeTheirDefaults) {
    // The second text is only searched for in the output, so it carries a neighbouring key where
    // position matters: "folderId":null,"fields" shows that no "login" key was written between the
    // two. For type, any string is kept, even an empty one, and only a non-string falls back to
    // login. A field whose type is a number stays in the list and becomes "text".
    const std::pair<const char*, const char*> cases[] = {
        // document read -> document written (own keys only shown up to where they differ)
        {R"({"favorite":1})", R"("favorite":false)"},
        {R"({"name":5})", R"("name":"")"},
        {R"({"type":"Login"})", R"({"type":"Login",)"},
        {R"({"type":""})", R"({"type":"",)"},
        {R"({"type":7})", R"({"type":"login",)"},
        {R"({"folderId":12})", R"("folderId":null)"},
        {R"({"login":"x"})", R"("folderId":null,"fields")"},
        {R"({"fields":{"name":"a"}})", R"("fields":[])"},
        {R"({"fields":[{"type":1}]})", R"("fields":[{"name":"","value":"","type":"text"}])"},
        {R"({"login":{"totp":5,"uris":"a"}})",
         R"("login":{"username":"","password":"","uris":[],"totp":null})"},
        {R"({"card":{"number":4111}})", R"("card":{"cardholderName":"","brand":"","number":"","expMonth")"},
        {R"({"createdAt":1700000000})", R"("createdAt":"")"},
    };
    for (const auto& [document, fragment] : cases) {
        const QByteArray written = rewritten(document);
        EXPECT_TRUE(written.contains(fragment)) << document << " wrote " << written.constData();
        // Defaults filled in by the first pass must survive a second pass unchanged.
        EXPECT_EQ(rewritten(written), written) << document;
    }
    // Kinds are matched with regard to case. "Login" is therefore an unknown kind, but its
    // spelling is kept so that it can be written back.
    EXPECT_EQ(read(R"({"type":"Login"})").type, ItemType(QStringLiteral("Login")));
    EXPECT_EQ(read(R"({"type":"Login"})").type.kind(), ItemType::unknown);
}

TEST(ItemDocument, RejectsTextThatIsNotAJSONObject) {
    // Text that does not parse, including empty text, gives invalidJSON. Text that parses but
    // holds a string or an array at the top gives notAnObject.
    const std::pair<const char*, JSONCodingError::Code> cases[] = {
        {"", JSONCodingError::Code::invalidJSON},
        {"{\"name\":", JSONCodingError::Code::invalidJSON},
        {"\"item\"", JSONCodingError::Code::notAnObject},
        {"[{}]", JSONCodingError::Code::notAnObject},
    };
    for (const auto& [document, code] : cases) {
        try {
            read(document);
            // Reached only when read() returns normally; without it a wrongly accepted document
            // would pass unnoticed.
            ADD_FAILURE() << document;
        } catch (const JSONCodingError& error) {
            EXPECT_EQ(error.code(), code) << document;
        }
    }
}

TEST(ItemDocument, ItemsReadTwiceAreEqualThoughFieldIdsAreNew) {
    const QByteArray document = fixture("item-from-another-client.json");
    const VaultItem first = read(document), second = read(document);
    // Field ids are made anew on each read, so equality has to leave them out, or two reads of one
    // document would differ.
    EXPECT_NE(first.fields[0].id, second.fields[0].id);
    EXPECT_EQ(first, second);

    VaultItem reordered = first;
    // Same keys and values as the fixture's extras, in another order. Two of the values are
    // repeated here as literals, so a change to them in the fixture has to be made here as well.
    reordered.extras = JSONObject{
        {"zeta", *first.extras.value("zeta")}, {"id", "kept-as-extra"}, {"Attachments", JSONArray{}}};
    EXPECT_EQ(reordered, first);

    // The revision does take part in equality: 5 differs from 4, and so does an absent revision.
    VaultItem otherRevision = first;
    otherRevision.revision = 5;
    EXPECT_NE(otherRevision, first);
    VaultItem noRevision = first;
    noRevision.revision.reset();
    EXPECT_NE(noRevision, first);

    VaultItem decomposed = first;
    // Spells the second letter as "a" plus U+0308, five UTF-16 units against four in the password
    // that was read. Equality holds because strings compare under canonical equivalence.
    decomposed.login->password = QStringLiteral("pa\u0308ss");
    EXPECT_EQ(decomposed, first);
}

TEST(ItemDocument, PartsOfAnotherKindAreKeptAndWritten) {
    VaultItem note = read(R"({"type":"note","login":{"username":"u"}})");
    const VaultItem before = note;
    // A note has no part of its own, so there is nothing to add, and the login part that came with
    // the document must not be dropped.
    note.ensureTypeData();
    EXPECT_EQ(note, before);
    EXPECT_TRUE(
        note.plaintextJSON().contains(R"("login":{"username":"u","password":"","uris":[],"totp":null})"));

    VaultItem card = read(R"({"type":"card","login":{}})");
    // Adds the missing card part beside the login part already there, and does not create an
    // identity.
    card.ensureTypeData();
    EXPECT_TRUE(card.card && card.login && !card.identity);
}

TEST(ItemDocument, OwnKeysWinOverExtrasOfTheSameName) {
    VaultItem item(ItemType::note, "Real", "id", QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    // "name" is one of the item's own keys, so the extra is skipped and "Real" is written.
    // "vaultId" is not an own key of the document, so it is written as an extra, after the own
    // keys.
    item.extras = JSONObject{{"name", "Shadow"}, {"vaultId", "v"}};
    EXPECT_EQ(item.plaintextJSON(), QByteArray(R"({"type":"note","name":"Real","notes":"","favorite":false,)"
                                               R"("folderId":null,"fields":[],"passwordHistory":[],)"
                                               R"("createdAt":"1970-01-01T00:00:00.000Z",)"
                                               R"("updatedAt":"1970-01-01T00:00:00.000Z","vaultId":"v"})"));
}

TEST(VaultItem, NewItemsGetThePartOfTheirKind) {
    // 1704067200 seconds is midnight UTC on 1 January 2024, and the last three digits are the
    // milliseconds, which gives the .123Z expected below.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1704067200123, Qt::UTC);
    const VaultItem login(ItemType::login, "L", "a", now);
    EXPECT_EQ(login.login, LoginData());
    EXPECT_FALSE(login.card || login.identity || login.revision || login.folderId);
    EXPECT_EQ(login.createdAt, QStringLiteral("2024-01-01T00:00:00.123Z"));
    EXPECT_EQ(login.updatedAt, login.createdAt);
    EXPECT_EQ(login.vaultId, QStringLiteral("default"));
    EXPECT_TRUE(VaultItem(ItemType::card, "", "b", now).card);
    EXPECT_TRUE(VaultItem(ItemType::identity, "", "c", now).identity);
    const VaultItem note(ItemType::note, "", "d", now);
    EXPECT_FALSE(note.login || note.card || note.identity);
    // A kind that is not known gets no part, just like a note.
    const VaultItem other(ItemType(QStringLiteral("passkey")), "", "e", now);
    EXPECT_FALSE(other.login || other.card || other.identity);
}

TEST(VaultItem, SubtitleSummarisesTheItemsOwnPart) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Writing through item.card relies on the constructor having created the card part.
    auto card = [&](QString brand, QString number) {
        VaultItem item(ItemType::card, "", "c", now);
        item.card->brand = brand;
        item.card->number = number;
        return item.subtitle();
    };
    // Only digits count towards the last four, so spaces and hyphens are skipped. Three digits are
    // too few to show, and "12a" has just two, which leaves the brand alone or an empty subtitle.
    EXPECT_EQ(card("Visa", "4111 1111 1111 1234"), QStringLiteral("Visa \u2022\u2022\u2022\u2022 1234"));
    EXPECT_EQ(card("", "4111-1234"), QStringLiteral("\u2022\u2022\u2022\u2022 1234"));
    EXPECT_EQ(card("", "123"), QString());
    EXPECT_EQ(card("Amex", "12a"), QStringLiteral("Amex"));
    // Numeric characters of any script count: Arabic-Indic digits.
    EXPECT_EQ(card("", QStringLiteral("\u0661\u0662\u0663\u0664\u0665")),
              QStringLiteral("\u2022\u2022\u2022\u2022 \u0662\u0663\u0664\u0665"));

    auto identity = [&](QString first, QString last, QString email) {
        VaultItem item(ItemType::identity, "", "i", now);
        item.identity->firstName = first;
        item.identity->lastName = last;
        item.identity->email = email;
        return item.subtitle();
    };
    EXPECT_EQ(identity("Ada", "Lovelace", "a@x"), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(identity("", "Lovelace", "a@x"), QStringLiteral("Lovelace"));
    EXPECT_EQ(identity("", "", "a@x"), QStringLiteral("a@x"));
    // Names are not trimmed: a single space counts as a name and keeps the email from being used.
    EXPECT_EQ(identity(" ", "", "a@x"), QStringLiteral(" "));

    VaultItem login(ItemType::login, "", "l", now);
    login.login->username = "ann";
    EXPECT_EQ(login.subtitle(), QStringLiteral("ann"));
    login.login.reset();
    EXPECT_EQ(login.subtitle(), QString());
    VaultItem note(ItemType::note, "", "n", now);
    // The subtitle follows the item's type, not the parts it happens to hold, so a login part on a
    // note adds nothing.
    note.login = LoginData("u", "p");
    EXPECT_EQ(note.subtitle(), QString());
}

TEST(VaultItem, MinimizedForFillingKeepsOnlyWhatFillingNeeds) {
    VaultItem item = read(fixture("item-from-another-client.json"));
    item.vaultId = "0a7c1a52-4b0e-4f3e-8f0a-0e1b2c3d4e5f";
    // Sets a totp and a card part so that the checks below can show the copy leaving them out.
    item.login->totp = "JBSWY3DPEHPK3PXP";
    item.card = CardData();
    const std::optional<VaultItem> minimized = item.minimizedForFilling();
    ASSERT_TRUE(minimized);
    EXPECT_EQ(minimized->id, item.id);
    EXPECT_EQ(minimized->revision, item.revision);
    EXPECT_EQ(minimized->name, item.name);
    EXPECT_TRUE(minimized->favorite);
    EXPECT_EQ(minimized->vaultId, item.vaultId);
    EXPECT_EQ(minimized->createdAt, item.createdAt);
    EXPECT_EQ(minimized->updatedAt, item.updatedAt);
    // The expected value is built without a totp, so this equality also shows that the one set
    // above is not carried over.
    EXPECT_EQ(minimized->login, LoginData("ann", QStringLiteral("p\u00e4ss"), item.login->uris));
    EXPECT_TRUE(minimized->notes.isEmpty());
    EXPECT_FALSE(minimized->folderId || minimized->card || minimized->identity);
    EXPECT_TRUE(minimized->fields.isEmpty() && minimized->passwordHistory.isEmpty() &&
                minimized->extras.isEmpty());

    // There is no minimized copy without a login part, nor for the card below, although that one
    // carries a login part with a password.
    item.login.reset();
    EXPECT_FALSE(item.minimizedForFilling());
    EXPECT_FALSE(read(R"({"type":"card","login":{"password":"p"}})").minimizedForFilling());
}

TEST(ItemType, RawValuesAndNames) {
    struct Case {
        const char* raw;
        ItemType::Case kind;
        const char* display;
        const char* plural;
        const char* image;
    };
    const Case cases[] = {
        {"login", ItemType::login, "Login", "Logins", "key.fill"},
        {"note", ItemType::note, "Secure Note", "Secure Notes", "note.text"},
        {"card", ItemType::card, "Card", "Cards", "creditcard.fill"},
        {"identity", ItemType::identity, "Identity", "Identities", "person.text.rectangle.fill"},
        {"Card", ItemType::unknown, "Item", "Other", "questionmark.square.dashed"},
        {"", ItemType::unknown, "Item", "Other", "questionmark.square.dashed"},
    };
    for (const Case& c : cases) {
        const ItemType type{QString::fromUtf8(c.raw)};
        EXPECT_EQ(type.kind(), c.kind) << c.raw;
        // The raw text is returned as given even for an unknown kind; documents written by other
        // clients depend on this to keep their type.
        EXPECT_EQ(type.rawValue(), QString::fromUtf8(c.raw));
        EXPECT_EQ(type.displayName(), QString::fromUtf8(c.display));
        EXPECT_EQ(type.pluralName(), QString::fromUtf8(c.plural));
        EXPECT_EQ(type.systemImage(), QString::fromUtf8(c.image));
    }
    EXPECT_EQ(ItemType::allKnown(),
              (QList<ItemType>{ItemType::login, ItemType::note, ItemType::card, ItemType::identity}));
    // Both are of unknown kind but still differ, so types compare by raw value and not by kind.
    EXPECT_NE(ItemType(QStringLiteral("a")), ItemType(QStringLiteral("b")));
    // Equal types must hash alike, or lookups in a QHash or QSet keyed by type would miss.
    EXPECT_EQ(qHash(ItemType(QStringLiteral("x"))), qHash(ItemType(QStringLiteral("x"))));
}
