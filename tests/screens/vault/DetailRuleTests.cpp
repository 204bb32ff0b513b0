/*
 * Checks the rules behind the item detail, the delete prompt and the menu bar as plain functions,
 * with no window, engine or event loop. Each test builds vault values in memory, passes them to
 * ItemDetailRules, MainViewRules or MenuBarModel, and compares the returned rows, tags, titles and
 * flags with literal expectations. The helpers in the unnamed namespace supply the row options,
 * items and lists that go in or are expected back. The tests share no state, so they can run in
 * any order.
 */
#include "tests/screens/DetailPrinters.h"

#include "App/design/Format.h"
#include "App/screens/menubar/MenuBarModel.h"
#include "App/screens/vault/ItemDetailRules.h"
#include "App/screens/vault/MainViewRules.h"

#include <gtest/gtest.h>

using namespace quiventra;

namespace {

// The default options, expected wherever a rule should add nothing to a row, such as a username or
// an expiry date.
FieldRowOptions plain() {
    return {};
}

// Concealed and sensitive go together in the secret rows expected here; the other options vary by
// kind. Passwords pass (false, true), card numbers and security codes (true, false), hidden custom
// fields (false, false). The display text stays unset unless what is shown differs from the stored
// value.
FieldRowOptions secret(bool monospaced, bool colorized, std::optional<QString> display = std::nullopt) {
    FieldRowOptions options;
    options.concealed = true;
    options.sensitive = true;
    options.monospaced = monospaced;
    options.colorized = colorized;
    options.display = std::move(display);
    return options;
}

// The id is the name in lower case, so "Mail" gets "mail" and two items of one name would share an
// id. The fixed epoch date keeps the items the same on every run.
VaultItem item(ItemType type, const QString& name, const QString& vaultID = "default") {
    VaultItem made(type, name, name.toLower(), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    made.vaultId = vaultID;
    return made;
}

// Wraps each item in the shared, read-only entry that the list holds, keeping the given order. The
// order matters, because the result tests check which items keep their place.
VaultItemList listOf(const QList<VaultItem>& items) {
    VaultItemList list;
    for (const VaultItem& each : items)
        list.append(std::make_shared<const VaultItemEntry>(each, QByteArray()));
    return list;
}

// Keeps the order of the items, so one comparison of names checks both which items came back and
// how they were sorted.
QStringList names(const QList<VaultItem>& items) {
    QStringList out;
    for (const VaultItem& each : items)
        out.append(each.name);
    return out;
}

// Both strings are UTF-8 literals, converted when the table is read. The optional separates an
// entry that opens nothing from one that opens an address.
struct OpenCase {
    const char* entry;
    std::optional<const char*> opens; // the address opened, none for no open button
};

} // namespace

TEST(WebsiteOpenRules, OnlyHttpAndHttpsAddressesWithAHostOpen) {
    const OpenCase cases[] = {
        {"example.com", "https://example.com"},
        {"  example.com/login?next=1 \n", "https://example.com/login?next=1"},
        {"http://intranet.example:8080/", "http://intranet.example:8080/"},
        {"HTTPS://Example.com/Path", "https://example.com/Path"}, // the scheme in any case
        {"HttP://example.com", "http://example.com"},
        {"ftp://example.com", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript://example.com/%0Aalert(1)", std::nullopt},
        {"javascript:alert(1)", std::nullopt}, // https://javascript:alert(1) has no valid port
        {"https://", std::nullopt},
        {"https:///path-only", std::nullopt},
        {"exa mple.com", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const OpenCase& each : cases) {
        const std::optional<QUrl> url = ItemDetailRules::openableURL(QString::fromUtf8(each.entry));
        // Names the entry in a failure message, since all rows run through the same few
        // assertions.
        SCOPED_TRACE(each.entry);
        if (!each.opens) {
            // The message is built only when the expectation fails, which is exactly when url
            // holds a value to print.
            EXPECT_FALSE(url) << url->toString().toStdString();
            continue;
        }
        // Ends the whole test rather than this row, because the next line dereferences url.
        ASSERT_TRUE(url);
        EXPECT_EQ(url->toString(), QString::fromUtf8(*each.opens));
    }
}

TEST(DetailLoginRules, RowsShowOnlyWhatIsSavedAndTheWebsitesTitleCounts) {
    // The second website cannot be opened, to show below that it is listed all the same.
    DetailLogin full = ItemDetailRules::login(
        LoginData("ann", "hunter2", {"example.com", "ftp://files.example.com"}, "JBSWY3DPEHPK3PXP"));
    // The one-time key is not among the fields; it comes back on its own, because the view gives
    // it a row of another type.
    EXPECT_EQ(full.fields, (QList<DetailField>{{"Username", "ann", plain()},
                                               {"Password", "hunter2", secret(false, true)}}));
    EXPECT_EQ(full.oneTimeKey, "JBSWY3DPEHPK3PXP");
    EXPECT_FALSE(full.showsNothingSaved);
    EXPECT_EQ(full.websitesTitle, "Websites");
    // Asserted, not expected, because the next lines index into the list.
    ASSERT_EQ(full.websites.size(), 2);
    EXPECT_EQ(full.websites[0], (DetailWebsite{"example.com", QUrl("https://example.com")}));
    // A refused address keeps its row and its stored text and just lacks something to open.
    EXPECT_EQ(full.websites[1], (DetailWebsite{"ftp://files.example.com", std::nullopt}));

    // One website gives the singular title, two gave the plural above.
    EXPECT_EQ(ItemDetailRules::login(LoginData("", "", {"example.com"})).websitesTitle, "Website");

    const DetailLogin empty = ItemDetailRules::login(LoginData("", "", {}, ""));
    EXPECT_TRUE(empty.fields.isEmpty());
    EXPECT_FALSE(empty.oneTimeKey); // an empty key counts as none
    EXPECT_TRUE(empty.showsNothingSaved);
    EXPECT_TRUE(empty.websites.isEmpty());

    // A one-time key alone counts as something saved, even though the list of fields is empty.
    const DetailLogin codeOnly = ItemDetailRules::login(LoginData("", "", {}, "JBSWY3DPEHPK3PXP"));
    EXPECT_TRUE(codeOnly.fields.isEmpty());
    EXPECT_TRUE(codeOnly.oneTimeKey);
    EXPECT_FALSE(codeOnly.showsNothingSaved);
}

// The value of the number row stays "4242424242424242" and only its display text has the spaces,
// so whatever uses the value gets the bare digits.
TEST(DetailCardRules, ExpiryJoinsWhatIsThereAndTheNumberIsGroupedOnlyForShowing) {
    CardData card;
    card.number = "4242424242424242";
    card.expYear = "2031";
    EXPECT_EQ(ItemDetailRules::expires(card), "2031");
    EXPECT_EQ(ItemDetailRules::card(card),
              (QList<DetailField>{{"Number", "4242424242424242", secret(true, false, "4242 4242 4242 4242")},
                                  {"Expires", "2031", plain()}}));

    // With both parts the result is "04/2031"; a part on its own appears without a slash, as
    // "2031" above and "04" below.
    card.expMonth = "04";
    EXPECT_EQ(ItemDetailRules::expires(card), "04/2031");
    card.expYear.clear();
    EXPECT_EQ(ItemDetailRules::expires(card), "04");

    // Starts from an empty card so that the number and the month set above cannot add rows to the
    // next expectation.
    card = CardData();
    card.cardholderName = "Ann Example";
    card.brand = "Visa";
    card.code = "123";
    EXPECT_EQ(ItemDetailRules::card(card),
              (QList<DetailField>{{"Cardholder", "Ann Example", plain()},
                                  {"Brand", "Visa", plain()},
                                  {"Security code", "123", secret(true, false)}}));
    EXPECT_TRUE(ItemDetailRules::card(CardData()).isEmpty());
}

// A section appears only when one of its values is set, and within it the empty values are
// skipped. With just an email there is one section, Contact, and no empty Name or Address around
// it.
TEST(DetailIdentityRules, OnlySectionsWithValuesShowAndOnlyTheirValues) {
    IdentityData identity;
    identity.email = "ann@example.com";
    EXPECT_EQ(ItemDetailRules::identity(identity),
              (QList<DetailSection>{{"Contact", {{"Email", "ann@example.com", plain()}}}}));

    identity.firstName = "Ann";
    identity.company = "Example Ltd";
    identity.city = "Springfield";
    identity.country = "Freedonia";
    const QList<DetailSection> sections = ItemDetailRules::identity(identity);
    // The email set earlier still counts, so Contact sits at index 1, between the Name and Address
    // sections checked below.
    ASSERT_EQ(sections.size(), 3);
    // The company belongs to the Name section, after the first name.
    EXPECT_EQ(sections[0],
              (DetailSection{"Name", {{"First name", "Ann", plain()}, {"Company", "Example Ltd", plain()}}}));
    EXPECT_EQ(
        sections[2],
        (DetailSection{"Address", {{"City", "Springfield", plain()}, {"Country", "Freedonia", plain()}}}));
    EXPECT_TRUE(ItemDetailRules::identity(IdentityData()).isEmpty());
}

TEST(DetailCustomFieldRules, OnlyTheExactTypeHiddenIsConcealed) {
    CustomField hidden("PIN", "1234", true);
    CustomField capitalised("Door code", "5678", false);
    // Overrides the type the constructor chose from its last argument. The comparison is
    // case-sensitive, so "Hidden" is not the hidden type and the row is plain.
    capitalised.type = "Hidden";
    CustomField unnamed("", "blue", false);
    CustomField other("Seat", "12A", false);
    other.type = "seat-number"; // a type this client does not know is shown plainly
    // The field without a name is labelled "Field". The hidden one is concealed but, unlike a
    // password, not colorized.
    EXPECT_EQ(ItemDetailRules::customFields({hidden, capitalised, unnamed, other}),
              (QList<DetailField>{{"PIN", "1234", secret(false, false)},
                                  {"Door code", "5678", plain()},
                                  {"Field", "blue", plain()},
                                  {"Seat", "12A", plain()}}));
}

// A stored date that can be read is formatted for the label; other text, such as "yesterday",
// follows "Changed" as it stands. The old password is the value of the row, and the title carries
// the number of entries.
TEST(DetailHistoryRules, EntriesAreLabelledByTheirDateOrTheirStoredText) {
    const QList<PasswordHistoryEntry> history = {{"old-1", "2024-03-05T14:07:00.000Z"},
                                                 {"old-2", "yesterday"}};
    EXPECT_EQ(ItemDetailRules::historyTitle(history), "Password History (2)");
    EXPECT_EQ(ItemDetailRules::history(history),
              (QList<DetailField>{
                  {"Changed " + Format::date("2024-03-05T14:07:00.000Z"), "old-1", secret(false, true)},
                  {"Changed yesterday", "old-2", secret(false, true)}}));
    // The expected label above calls the same formatter as the rule may. Were it to hand back its
    // input unchanged, that comparison would pass with a raw timestamp in the label, so this line
    // rules that out.
    EXPECT_NE(Format::date("2024-03-05T14:07:00.000Z"), "2024-03-05T14:07:00.000Z");
}

// With one vault, naming it tells the user nothing, so the tag appears only from the second vault
// on. The default vault has the lock symbol and the others have the archive box.
TEST(DetailHeaderRules, VaultTagsNeedASecondVaultAndFoldersShowAsStored) {
    const Vault team("team", 1, "Team"), unnamed("unnamed", 1, "");
    const QList<Vault> one = {Vault::defaultVault()};
    const QList<Vault> three = {Vault::defaultVault(), unnamed, team};

    EXPECT_FALSE(ItemDetailRules::offersVaults(one));
    EXPECT_FALSE(ItemDetailRules::vaultTag(item(ItemType::login, "Mail"), one));
    EXPECT_EQ(ItemDetailRules::vaultTag(item(ItemType::login, "Mail"), three),
              (DetailTag{"My Vault", "lock"}));
    // An empty vault name is replaced by "Untitled Vault"; an empty folder name further down is
    // left empty.
    EXPECT_EQ(ItemDetailRules::vaultTag(item(ItemType::login, "Mail", "unnamed"), three),
              (DetailTag{"Untitled Vault", "archivebox"}));
    // An item whose vault id matches no known vault gets no tag, even with several vaults.
    EXPECT_FALSE(ItemDetailRules::vaultTag(item(ItemType::login, "Mail", "gone"), three));

    EXPECT_EQ(ItemDetailRules::folderTag(VaultFolder("", "f1")), (DetailTag{"", "folder"}));
    EXPECT_EQ(ItemDetailRules::folderTag(VaultFolder("Work", "f2")), (DetailTag{"Work", "folder"}));
    EXPECT_FALSE(ItemDetailRules::folderTag(std::nullopt));

    EXPECT_EQ(ItemDetailRules::kindWord(item(ItemType::note, "Recipe")), "Secure Note");
    // A kind outside the known ones is still given a word, the general "Item".
    EXPECT_EQ(ItemDetailRules::kindWord(item(ItemType("recipe"), "Soup")), "Item");

    // The item's own vault is left out and the rest keep their order: from default, unnamed and
    // team, an item in unnamed can go to default or team.
    QStringList targets;
    for (const Vault& vault : ItemDetailRules::moveTargets(item(ItemType::login, "Mail", "unnamed"), three))
        targets.append(vault.id);
    EXPECT_EQ(targets, (QStringList{"default", "team"}));

    EXPECT_EQ(MainViewRules::deleteItemTitle(item(ItemType::login, "Mail")), "Delete \u201CMail\u201D?");
    // An empty name is quoted as "Untitled", so the question still names something.
    EXPECT_EQ(MainViewRules::deleteItemTitle(item(ItemType::login, "")), "Delete \u201CUntitled\u201D?");
}

// Either flag alone is enough to disable favorite and move. Delete takes a single flag, the
// running deletion, so a save in flight does not block it.
TEST(DetailBusyRules, ADeletionOrAnItemSaveBlocksTheItemActionsButNeverEditing) {
    EXPECT_TRUE(ItemDetailRules::favoriteEnabled(false, false));
    EXPECT_FALSE(ItemDetailRules::favoriteEnabled(true, false));
    EXPECT_FALSE(ItemDetailRules::favoriteEnabled(false, true));
    EXPECT_FALSE(ItemDetailRules::moveEnabled(false, true));
    EXPECT_FALSE(ItemDetailRules::moveEnabled(true, false));
    EXPECT_TRUE(ItemDetailRules::deleteEnabled(false));
    EXPECT_FALSE(ItemDetailRules::deleteEnabled(true));
}

// Ten logins stand between other kinds. The sorting comes before the cut to eight, so the card and
// the note listed first lose their places, and Login 8 and Login 9 fall off the end.
TEST(MenuBarResults, LoginsComeFirstAndNoMoreThanEightShow) {
    QList<VaultItem> items;
    items.append(item(ItemType::card, "Amex"));
    items.append(item(ItemType::note, "Books"));
    for (int n = 0; n < 10; ++n)
        items.append(item(ItemType::login, QStringLiteral("Login %1").arg(n)));
    items.append(item(ItemType::card, "Visa"));
    EXPECT_EQ(names(MenuBarModel::results(listOf(items))),
              (QStringList{"Login 0", "Login 1", "Login 2", "Login 3", "Login 4", "Login 5", "Login 6",
                           "Login 7"}));

    // Below the limit nothing is dropped: Mail moves to the front and the other four keep the
    // order they came in.
    const QList<VaultItem> few = {item(ItemType::note, "Books"), item(ItemType::card, "Amex"),
                                  item(ItemType::login, "Mail"), item(ItemType("recipe"), "Soup"),
                                  item(ItemType::identity, "Me")};
    EXPECT_EQ(names(MenuBarModel::results(listOf(few))),
              (QStringList{"Mail", "Books", "Amex", "Soup", "Me"}));
    EXPECT_TRUE(MenuBarModel::results(VaultItemList()).isEmpty());
}

// The kind decides which buttons are possible, and each then needs a value to copy. A full login
// gives username, code and password, in that order.
TEST(MenuBarCopyButtons, AreGatedByKindAndByTheValuesThere) {
    VaultItem login = item(ItemType::login, "Mail");
    login.login = LoginData("ann", "hunter2", {}, "JBSWY3DPEHPK3PXP");
    // The second argument adds "(Return)" to the help of the password button; with false, as
    // checked further down, the help is plain.
    const QList<MenuBarModel::CopyButton> first = MenuBarModel::copyButtons(login, true);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0], (MenuBarModel::CopyButton{MenuBarModel::Copy::username, "person", "Copy username",
                                                  "menubar.copy.username"}));
    EXPECT_EQ(first[1], (MenuBarModel::CopyButton{MenuBarModel::Copy::code, "clock", "Copy one-time code",
                                                  "menubar.copy.code"}));
    EXPECT_EQ(first[2], (MenuBarModel::CopyButton{MenuBarModel::Copy::password, "key",
                                                  "Copy password (Return)", "menubar.copy.password"}));
    EXPECT_EQ(MenuBarModel::copyButtons(login, false)[2].help, "Copy password");

    login.login = LoginData("ann", "", {}, "");
    ASSERT_EQ(MenuBarModel::copyButtons(login, true).size(), 1);
    EXPECT_EQ(MenuBarModel::copyButtons(login, true)[0].copy, MenuBarModel::Copy::username);
    // Here the login part itself is missing, not just its values, and the rule must cope with
    // both.
    login.login.reset();
    EXPECT_TRUE(MenuBarModel::copyButtons(login, true).isEmpty());

    VaultItem card = item(ItemType::card, "Visa");
    // The constructor gives a card item its card part, so the number can be written through it at
    // once.
    card.card->number = "4242424242424242";
    EXPECT_EQ(MenuBarModel::copyButtons(card, true),
              (QList<MenuBarModel::CopyButton>{
                  {MenuBarModel::Copy::cardNumber, "creditcard", "Copy card number", "menubar.copy.card"}}));
    card.card->number.clear();
    EXPECT_TRUE(MenuBarModel::copyButtons(card, true).isEmpty());

    // Other kinds have none, whatever data they carry.
    VaultItem note = item(ItemType::note, "Recipe");
    // Login data on a note must not bring up login buttons: the kind is checked before the data.
    note.login = LoginData("ann", "hunter2");
    EXPECT_TRUE(MenuBarModel::copyButtons(note, true).isEmpty());
    EXPECT_TRUE(MenuBarModel::copyButtons(item(ItemType::identity, "Me"), true).isEmpty());
}

// Return copies the most useful value there is. Clearing the password turns the action to the
// username, and clearing that too leaves opening the item.
TEST(MenuBarReturn, CopiesPasswordThenCardNumberThenUsernameElseOpens) {
    using Action = MenuBarModel::ReturnAction;
    VaultItem login = item(ItemType::login, "Mail");
    login.login = LoginData("ann", "hunter2");
    EXPECT_EQ(MenuBarModel::returnAction(login), Action::copyPassword);
    login.login->password.clear();
    EXPECT_EQ(MenuBarModel::returnAction(login), Action::copyUsername);
    login.login->username.clear();
    EXPECT_EQ(MenuBarModel::returnAction(login), Action::open);

    VaultItem card = item(ItemType::card, "Visa");
    card.card->number = "4242424242424242";
    EXPECT_EQ(MenuBarModel::returnAction(card), Action::copyCardNumber);
    // A card with no number has nothing to copy, so it opens like a note or an identity.
    EXPECT_EQ(MenuBarModel::returnAction(item(ItemType::card, "Blank")), Action::open);
    EXPECT_EQ(MenuBarModel::returnAction(item(ItemType::note, "Recipe")), Action::open);
    EXPECT_EQ(MenuBarModel::returnAction(item(ItemType::identity, "Me")), Action::open);
}

// The unlocked state has no panel, since the results are shown then. For empty results the flag
// tells a vault with nothing in it (true) from a search that found nothing (false).
TEST(MenuBarPanels, EachVaultStateHasItsPanelAndEmptyResultsTheirHeading) {
    EXPECT_EQ(
        MenuBarModel::lockedPanel(VaultClient::State::loggedOut),
        (MenuBarModel::LockedPanel{"Not Signed In", "Open Quiventra and sign in.", "person.crop.circle"}));
    EXPECT_EQ(MenuBarModel::lockedPanel(VaultClient::State::locked),
              (MenuBarModel::LockedPanel{"Vault Locked", "Unlock Quiventra to search and copy.", "lock"}));
    EXPECT_FALSE(MenuBarModel::lockedPanel(VaultClient::State::unlocked));
    EXPECT_EQ(MenuBarModel::emptyResults(true),
              (MenuBarModel::EmptyResults{"Your Vault Is Empty", "lock.shield"}));
    EXPECT_EQ(MenuBarModel::emptyResults(false),
              (MenuBarModel::EmptyResults{"No Matches", "magnifyingglass"}));
}
