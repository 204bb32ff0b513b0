/*
 * Checks how an unlocked engine finds items by page address, ID, folder and search text, and that
 * a locked one finds nothing. Rows are put on the server first, then an engine is unlocked to load
 * them, so whatever a test looks up must be stored before that call.
 */
#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

class ItemLookupTest : public SignedInAccount {
protected:
    VaultItem login(const QString& name, const QStringList& uris) {
        VaultItem item = loginItem(name);
        item.login->uris = uris;
        putItem(token, item);
        return item;
    }

    // Keeps the order of the items, so comparisons against a list also check the ranking. A
    // template lets it take whichever list type a lookup returns.
    template <typename Items> static QStringList names(const Items& items) {
        QStringList result;
        for (const VaultItem& item : items)
            result.append(item.name);
        return result;
    }
};

} // namespace

TEST_F(ItemLookupTest, LoginsForAPageComeExactHostFirstAndNeverOverPlainHTTP) {
    login("Shop", {"https://shop.example.com"});
    login("Example", {"https://example.com/"});
    login("Secure", {"https://secure.example.net"});
    // The note carries the page's address in its text, so its absence from the results shows that
    // a match needs a login's own address.
    VaultItem note(ItemType::note, "Shop notes", newID(), QDateTime::currentDateTimeUtc());
    note.notes = "https://shop.example.com";
    putItem(token, note);

    auto locked = engine();
    EXPECT_TRUE(locked->itemsForURL("https://shop.example.com").isEmpty());

    auto vault = unlockedEngine(storage);
    ASSERT_EQ(vault->items().size(), 4);
    // "Shop" has the page's exact host and comes before "Example", whose example.com is the parent
    // domain. The path /cart plays no part.
    EXPECT_EQ(names(vault->itemsForURL("https://shop.example.com/cart")), (QStringList{"Shop", "Example"}));
    EXPECT_EQ(names(vault->itemsForURL("https://secure.example.net/")), (QStringList{"Secure"}));
    EXPECT_TRUE(vault->itemsForURL("http://secure.example.net/").isEmpty());
    EXPECT_TRUE(vault->itemsForURL("not a web address").isEmpty());
    EXPECT_TRUE(vault->itemsForURL("").isEmpty());
}

TEST_F(ItemLookupTest, LookupsAndSearchReadTheDecryptedModel) {
    const VaultItem shop = login("Shop", {"https://shop.example.com"});
    login("Bank", {"https://bank.example.com"});
    const QString folderID = newID();
    insertRow({{"kind", "folder"},
               {"id", folderID},
               {"data", QString::fromUtf8(*folderRow(folderID, "Work", keys.vaultKey, 0).data)}});

    auto locked = engine();
    EXPECT_FALSE(locked->item(shop.id));
    EXPECT_TRUE(locked->search("").isEmpty());

    auto vault = unlockedEngine(storage);
    ASSERT_TRUE(vault->item(shop.id));
    EXPECT_EQ(vault->item(shop.id)->name, "Shop");
    EXPECT_FALSE(vault->item(shop.id.toUpper()));
    EXPECT_FALSE(vault->item("missing"));
    ASSERT_TRUE(vault->folder(folderID));
    EXPECT_EQ(vault->folder(folderID)->name, "Work");
    EXPECT_FALSE(vault->folder(std::nullopt));
    EXPECT_FALSE(vault->folder(QString("missing")));
    // A blank query lists all items, Bank first although Shop was stored first.
    EXPECT_EQ(names(vault->search("  ")), (QStringList{"Bank", "Shop"}));
    // Each word must match, in any case and order: "EXAMPLE.com" fits both logins, and "shop"
    // leaves one.
    EXPECT_EQ(names(vault->search("EXAMPLE.com shop")), (QStringList{"Shop"}));
}
