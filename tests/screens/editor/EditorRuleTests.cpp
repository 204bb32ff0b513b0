/*
 * Checks the rules behind the item editor: what saving tidies or refuses, which choices the
 * pickers offer, how the model's setters change the draft, and how a form section draws its rows.
 * Tidying, card choices and the section are tested on their own, without a vault. The EditorRules
 * tests build an ItemEditorModel over the unlocked vault and read the result from its draft; they
 * open no editor view and save no item.
 */
#include "tests/screens/editor/EditorFixture.h"

#include "App/design/GlassDivider.h"
#include "App/design/GlassSection.h"
#include "App/screens/editor/CardChoices.h"
#include "App/screens/editor/ItemDraftTidy.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

// Without a totp argument the login has no key at all, which differs from the blank key some cases
// pass in.
VaultItem login(const QString& name, QStringList uris, std::optional<QString> totp = std::nullopt) {
    VaultItem item(ItemType::login, name, VaultID::newID(), QDateTime::currentDateTimeUtc());
    item.login = LoginData(QStringLiteral("ann"), QStringLiteral("pw"), std::move(uris), std::move(totp));
    return item;
}

// The draft goes in; the name, websites, key and refusal are what must come out. A case that
// leaves out the last two expects no key and no refusal.
struct TidyCase {
    const char* what;
    VaultItem draft;
    QString name;
    QStringList uris;
    std::optional<QString> totp = std::nullopt;
    std::optional<QString> refusal = std::nullopt;
};

class EditorRules : public EditorTest {
protected:
    // The vault is set before saving, and the engine's stored folder is returned, so its id can be
    // used in a draft.
    VaultFolder folder(const QString& name, const QString& vaultID) {
        VaultFolder made(name, VaultID::newID());
        made.vaultId = vaultID;
        return awaitTask(vault().saveFolder(made));
    }
};

} // namespace

TEST(EditorSaveTidy, TrimsDropsChecksAndNamesAsSavingDoes) {
    const QString base32 = QStringLiteral("JBSWY3DPEHPK3PXP");
    const QList<TidyCase> cases = {
        {"a nameless login takes the host of its first website",
         login("", {"", " \n", " https://WWW.Example.com/a "}),
         "www.example.com",
         {"https://WWW.Example.com/a"}},
        {"websites are trimmed, empty ones dropped, the rest kept in order",
         login(" Mail \n", {" b.example ", "\t", "a.example"}),
         "Mail",
         {"b.example", "a.example"}},
        {"only the first website names a login",
         login("", {"not a web address", "https://b.example"}),
         "",
         {"not a web address", "https://b.example"},
         std::nullopt,
         "Give this item a name."},
        {"a blank key is no key", login("Bank", {}, " \n "), "Bank", {}},
        {"a key is kept trimmed, not normalised",
         login("Bank", {}, " " + base32.toLower() + "\n"),
         "Bank",
         {},
         base32.toLower()},
        {"a bad key is refused before the missing name",
         login("", {"https://a.example"}, "not base32!"),
         "",
         {"https://a.example"},
         "not base32!",
         "The authenticator key is not valid base32."},
    };
    for (const TidyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ItemDraftTidy::Result result = ItemDraftTidy::tidied(c.draft);
        EXPECT_EQ(result.refusal, c.refusal);
        // Both parts matter: the case refused for its missing name has no key, so its name and
        // websites are still compared.
        if (c.refusal && c.totp) // refused on the key: nothing further is decided
            continue;
        EXPECT_EQ(result.item.name, c.name);
        EXPECT_EQ(result.item.login->uris, c.uris);
        EXPECT_EQ(result.item.login->totp, c.totp);
    }

    // A name of white space and line breaks names nothing.
    VaultItem note(ItemType::note, u" \n\u2028\t"_qs, VaultID::newID(), QDateTime::currentDateTimeUtc());
    // The line separator U+2028 counts as white space like the others, so nothing is left after
    // trimming.
    EXPECT_EQ(ItemDraftTidy::tidied(note).refusal, "Give this item a name.");

    // Custom fields: only the ones with neither a name nor a value go; nothing is trimmed.
    note.name = "Note";
    note.fields = {CustomField("", "", false), CustomField("", "v", true), CustomField(" ", "", false),
                   CustomField("PIN", "", true)};
    const VaultItem tidied = ItemDraftTidy::tidied(note).item;
    // Of four fields the first goes. The others stay in order: one for its value, one because a
    // single space counts as a name, and PIN although its value is empty. The ASSERT guards the
    // indexing below.
    ASSERT_EQ(tidied.fields.size(), 3);
    EXPECT_EQ(tidied.fields[0].value, "v");
    EXPECT_EQ(tidied.fields[1].name, " ");
    EXPECT_EQ(tidied.fields[2].name, "PIN");

    // Only a login's part is tidied: another kind keeps a login part as it is.
    VaultItem card = login("Card", {" a.example "}, " ");
    // Changing the kind afterwards leaves a card with a login part whose padded website and blank
    // key would give away any tidying.
    card.type = ItemType::card;
    EXPECT_EQ(ItemDraftTidy::tidied(card).item.login, card.login);
}

TEST(EditorCardChoices, ListTheBrandsAndMonthsAndKeepAStoredValueTheyLack) {
    EXPECT_EQ(CardChoices::brands(), (QStringList{"", "Visa", "Mastercard", "American Express", "Discover",
                                                  "Diners Club", "JCB", "Maestro", "UnionPay", "Other"}));
    EXPECT_EQ(CardChoices::months(),
              (QStringList{"", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}));
    // A stored value that is in the list adds nothing to it.
    EXPECT_EQ(CardChoices::options(CardChoices::brands(), "Visa"), CardChoices::brands());
    // The 13 months, counting the empty choice, do not contain 3, since 03 is a different text. It
    // is added as the fourteenth, so the picker can show what is stored.
    EXPECT_EQ(CardChoices::options(CardChoices::months(), "3").size(), 14);
    EXPECT_EQ(CardChoices::options(CardChoices::months(), "3").last(), "3");
    EXPECT_EQ(CardChoices::options(CardChoices::brands(), "visa").last(), "visa"); // compared as text
    EXPECT_EQ(CardChoices::title(""), "Not set");
    EXPECT_EQ(CardChoices::title("JCB"), "JCB");
}

TEST_F(EditorRules, TheDraftIsACopyWithThePartOfItsKindAndTheTitleNamesIt) {
    struct Case {
        ItemType type;
        bool isNew;
        QString title;
        int notesHeight;
    };
    for (const Case& c :
         {Case{ItemType::login, true, "New Login", 90}, Case{ItemType::note, false, "Edit Secure Note", 160},
          Case{ItemType::card, true, "New Card", 90}, Case{ItemType::identity, false, "Edit Identity", 90},
          Case{ItemType(QStringLiteral("passkey")), false, "Edit Item", 90}}) {
        SCOPED_TRACE(c.title.toStdString());
        VaultItem item = newItem(c.type, "Thing");
        // A new item already carries the part of its kind. Removing all three proves that the
        // model creates the missing part itself.
        item.login.reset();
        item.card.reset();
        item.identity.reset();
        const ItemEditorModel editor(*app, EditorRequest::make(item, c.isNew));
        EXPECT_EQ(editor.title(), c.title);
        EXPECT_EQ(editor.notesMinimumHeight(), c.notesHeight);
        // The draft must have the part of its own kind and neither of the others; the unknown kind
        // gets none of the three.
        EXPECT_EQ(editor.draft().login.has_value(), c.type.kind() == ItemType::login);
        EXPECT_EQ(editor.draft().card.has_value(), c.type.kind() == ItemType::card);
        EXPECT_EQ(editor.draft().identity.has_value(), c.type.kind() == ItemType::identity);
    }
}

TEST_F(EditorRules, BindingsWriteWholePartsCreatingThemAndKeepingUnknownKeys) {
    // An item of a kind this client does not know has no part until a binding writes one.
    VaultItem item = newItem(ItemType(QStringLiteral("passkey")), "Key");
    ItemEditorModel editor(*app, EditorRequest::make(item, false));
    EXPECT_EQ(editor.uri(0), "");
    editor.setUri(0, "https://a.example"); // outside the list: nothing
    editor.removeWebsite(0);
    // Neither reading a website nor writing or removing one outside the list may create a login
    // part.
    EXPECT_FALSE(editor.draft().login);
    EXPECT_EQ(editor.totp(), "");
    // Unlike the calls above, this one has something to store, so it creates the login part even
    // in an item of an unknown kind.
    editor.setTotp("ABC");
    ASSERT_TRUE(editor.draft().login);
    EXPECT_EQ(editor.draft().login->totp, "ABC");
    editor.setTotp("");
    EXPECT_FALSE(editor.draft().login->totp); // an empty key is no key
    editor.setTotp(" spaced ");
    EXPECT_EQ(editor.draft().login->totp, " spaced "); // as typed until saved

    // A part read with unknown keys writes them back with every edit.
    VaultItem card = newItem(ItemType::card, "Card");
    card.card->extras.set("issuer", JSONValue(QStringLiteral("Bank")));
    ItemEditorModel cards(*app, EditorRequest::make(card, false));
    // The card is read as a copy, changed in one place and written back whole. The unknown key
    // travels in the copy's extras; a card built afresh would lose it.
    CardData edited = cards.card();
    edited.number = "4111";
    cards.setCard(edited);
    EXPECT_EQ(cards.draft().card->number, "4111");
    EXPECT_EQ(cards.draft().card->extras.stringValue("issuer"), "Bank");

    // Websites by index: added empty, written, removed with the later ones moving up.
    ItemEditorModel logins(*app, EditorRequest::make(newItem(ItemType::login), true));
    // A new login has no websites, so three additions give the indices 0 to 2.
    for (int i = 0; i < 3; ++i)
        logins.addWebsite();
    logins.setUri(0, "a");
    logins.setUri(1, "b");
    logins.setUri(2, "c");
    logins.removeWebsite(0);
    EXPECT_EQ(logins.draft().login->uris, (QStringList{"b", "c"}));
    // Two websites are left, so index 5 is outside the list and the call changes nothing.
    logins.removeWebsite(5);
    EXPECT_EQ(logins.draft().login->uris.size(), 2);

    // A generated password is stored, shown in clear and the generator closes.
    logins.setShowGenerator(true);
    logins.useGeneratedPassword("g3nerated!");
    EXPECT_EQ(logins.draft().login->password, "g3nerated!");
    EXPECT_TRUE(logins.showPassword());
    EXPECT_FALSE(logins.showGenerator());
}

TEST_F(EditorRules, AFieldOfAnotherClientsTypeKeepsItUntilItsToggleIsUsed) {
    VaultItem item = newItem(ItemType::note, "Note");
    CustomField secret("PIN", "1234", false);
    secret.type = "secret";
    item.fields = {CustomField("A", "1", false), secret};
    ItemEditorModel editor(*app, EditorRequest::make(item, false));
    // Fields are addressed by id and not by position, so an edit still meets its field after
    // another one is removed.
    const QUuid id = editor.draft().fields[1].id;
    editor.setFieldValue(id, "4321");
    editor.setFieldHidden(id, false); // the toggle already reads off: nothing to write
    EXPECT_EQ(editor.draft().fields[1].type, "secret");
    // Turning the toggle on is a real change, so the foreign type is replaced by hidden; the value
    // edited before stays.
    editor.setFieldHidden(id, true);
    EXPECT_EQ(editor.draft().fields[1].type, "hidden");
    EXPECT_EQ(editor.draft().fields[1].value, "4321");
    // The toggle writes just hidden or text, so the type secret does not come back once it has
    // been replaced.
    editor.setFieldHidden(id, false);
    EXPECT_EQ(editor.draft().fields[1].type, "text");

    editor.addField();
    editor.addField();
    ASSERT_EQ(editor.draft().fields.size(), 4);
    EXPECT_EQ(editor.draft().fields[3].type, "text");
    // Removing the first field moves PIN to index 0; the two added fields follow it, which leaves
    // three.
    editor.removeField(editor.draft().fields[0].id);
    EXPECT_EQ(editor.draft().fields.size(), 3);
    EXPECT_EQ(editor.draft().fields[0].name, "PIN");
}

TEST_F(EditorRules, ChangingTheVaultKeepsOnlyAFolderOfTheNewVault) {
    const Vault team = awaitTask(vault().createVault("Team"));
    const VaultFolder mine = folder("Mine", "default");
    const VaultFolder shared = folder("Shared", team.id);
    VaultItem item = newItem(ItemType::login, "Site");
    item.folderId = mine.id;
    ItemEditorModel editor(*app, EditorRequest::make(item, true));
    EXPECT_EQ(editor.folderChoices().size(), 2); // "None" and Mine
    // Mine belongs to the default vault, so the move clears the folder and the choices become
    // those of Team.
    editor.setVaultId(team.id);
    EXPECT_FALSE(editor.draft().folderId);
    ASSERT_EQ(editor.folderChoices().size(), 2);
    EXPECT_EQ(editor.folderChoices()[0].title, "None");
    EXPECT_EQ(editor.folderChoices()[1].title, "Shared");
    editor.setFolderId(shared.id);
    editor.setVaultId(team.id); // the same vault: no change
    EXPECT_EQ(editor.draft().folderId, shared.id);
    // setFolderId takes the id without looking it up, so it is the change of vault that has to
    // drop it.
    editor.setFolderId(QStringLiteral("gone"));
    editor.setVaultId("default");
    EXPECT_FALSE(editor.draft().folderId); // a folder the engine does not hold goes too
}

TEST(EditorFormSection, RowsComeGoAndHideWithTheirHairlines) {
    GlassSection section("Websites");
    // Asks for visibility relative to the section, because the section is never shown here and
    // isVisible would be false for every line.
    const auto visibleLines = [&] {
        int count = 0;
        for (GlassDivider* line : section.findChildren<GlassDivider*>())
            count += line->isVisibleTo(&section) ? 1 : 0;
        return count;
    };
    auto* first = new QWidget;
    auto* second = new QWidget;
    auto* third = new QWidget;
    section.addRow(second);
    section.addRow(third);
    // Putting a row at the front means that second, until now the first row, needs a line above
    // it.
    section.insertRow(0, first);
    EXPECT_EQ(section.rowCount(), 3);
    EXPECT_EQ(visibleLines(), 2); // between the rows, none above the first
    section.setRowVisible(first, false);
    // The section wraps a row in a parent of its own, and it is this wrapper that gets hidden.
    EXPECT_FALSE(first->parentWidget()->isVisibleTo(&section));
    // With first hidden, second is the top visible row and loses its line; the line between second
    // and third stays.
    EXPECT_EQ(visibleLines(), 1);
    section.removeRow(second);
    // The hidden row still counts, so first and third make two.
    EXPECT_EQ(section.rowCount(), 2);
    EXPECT_EQ(visibleLines(), 0); // the only visible row has nothing above it
    // Compares the pointer without following it, since the row may already be deleted.
    EXPECT_FALSE(section.findChildren<QWidget*>().contains(second));
    section.setRowVisible(first, true);
    // The line returns above third, now that a visible row stands before it again.
    EXPECT_EQ(visibleLines(), 1);
}
