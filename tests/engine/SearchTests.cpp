#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/items/OrderedItems.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quiventra;

namespace {

// The fixture vault's items, in file order.
QList<VaultItem> fixtureItems() {
    QFile file(QStringLiteral(QUIVENTRA_TEST_DATA_DIR "/fixtures/search-vault.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QList<VaultItem> items;
    for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).array()) {
        const QByteArray document = QJsonDocument(entry["item"].toObject()).toJson(QJsonDocument::Compact);
        items.append(VaultItem::fromPlaintext(entry["id"].toString(), 1, document));
    }
    return items;
}

// The same items as entries of the engine's list, in the given order.
VaultItemList engineList(const QList<VaultItem>& items) {
    VaultItemList::Entries entries;
    for (const VaultItem& item : items)
        entries.append(std::make_shared<const VaultItemEntry>(item, QByteArray()));
    return VaultItemList(std::move(entries));
}

// The items as the engine keeps them: in list order, with the search texts of its rows.
OrderedItems orderedItems(const QList<VaultItem>& items) {
    VaultItemList::Entries entries = engineList(items).entries();
    std::sort(
        entries.begin(), entries.end(),
        [](const VaultItemList::Entry& a, const VaultItemList::Entry& b) { return a->sortsBefore(*b); });
    const VaultItemList list(std::move(entries));
    OrderedItems ordered;
    ordered.replace(list, 0);
    return ordered;
}

template <typename Items> QStringList ids(const Items& items) {
    QStringList result;
    for (const VaultItem& item : items)
        result.append(item.id);
    return result;
}

struct SearchCase {
    const char* query;
    QStringList expected;
};

// The query with everything but printable ASCII escaped, so that test names stay on one line.
void PrintTo(const SearchCase& c, std::ostream* os) {
    static const char digits[] = "0123456789abcdef";
    *os << '"';
    for (const char* p = c.query; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x20 && byte < 0x7f)
            *os << *p;
        else
            *os << "\\x" << digits[byte >> 4] << digits[byte & 0xf];
    }
    *os << '"';
}

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

const QStringList everything{"bank", "alice", "card", "identity", "note", "git", "street"};

} // namespace

TEST_P(SearchTest, KeepsTheItemsHoldingEveryWordInListOrder) {
    const QList<VaultItem> items = fixtureItems();
    ASSERT_EQ(items.size(), everything.size());
    EXPECT_EQ(ids(VaultClient::filter(items, QString::fromUtf8(GetParam().query))), GetParam().expected);
    EXPECT_EQ(ids(VaultClient::filter(engineList(items), QString::fromUtf8(GetParam().query))),
              GetParam().expected);
    // The engine's search over its own texts keeps the same items, in its list's order.
    const OrderedItems ordered = orderedItems(items);
    EXPECT_EQ(ids(ordered.search(QString::fromUtf8(GetParam().query))),
              ids(VaultClient::filter(ordered.list(), QString::fromUtf8(GetParam().query))));
}

INSTANTIATE_TEST_SUITE_P(
    Queries, SearchTest,
    ::testing::Values(
        // Words in any order, any case, inside other words, from one field or several.
        SearchCase{"ALICE  bank", {"bank"}}, SearchCase{"bank", {"bank"}}, SearchCase{"ank", {"bank"}},
        SearchCase{"trains router", {"note"}}, SearchCase{"checking alice", {"bank"}},
        SearchCase{"al", {"bank", "alice"}}, SearchCase{"bank.example.com/LOGIN", {"bank"}},
        SearchCase{"ssh://build", {"git"}}, SearchCase{"ÜNÏCODE straße", {"street"}},
        // Every kind of white space separates words; nothing but white space keeps everything.
        SearchCase{"\talice\u3000bank\u2003\n", {"bank"}}, SearchCase{"alice\u00A0bank", {"bank"}},
        SearchCase{"", everything}, SearchCase{"   \t\n\u3000", everything},
        // Identity and card fields that are searched.
        SearchCase{"dana okafor", {"identity"}}, SearchCase{"northwind", {"identity"}},
        SearchCase{"mail.example", {"identity"}}, SearchCase{"carol", {"card"}},
        SearchCase{"visa jones", {"card"}},
        // Secrets, the other identity fields, custom fields, the history and the type are not.
        SearchCase{"hunter2", {}}, SearchCase{"4111", {}}, SearchCase{"737", {}}, SearchCase{"2031", {}},
        SearchCase{"jbswy3", {}}, SearchCase{"oldsecret", {}}, SearchCase{"9876", {}}, SearchCase{"pin", {}},
        SearchCase{"springfield", {}}, SearchCase{"5550199", {}}, SearchCase{"freedonia", {}},
        SearchCase{"dr dana", {}}, SearchCase{"identity", {}}, SearchCase{"login", {"bank"}},
        SearchCase{"bank missing", {}}));

TEST(ItemOrderTest, NamesCompareIgnoringCaseAndEqualNamesByID) {
    auto named = [](const QString& name, const QString& id) {
        VaultItem item;
        item.name = name;
        item.id = id;
        return item;
    };
    const VaultItem upper = named("Mail", "b"), lower = named("mail", "a");
    EXPECT_TRUE(VaultClient::itemOrder(lower, upper));
    EXPECT_FALSE(VaultClient::itemOrder(upper, lower));
    EXPECT_FALSE(VaultClient::itemOrder(upper, upper));
    EXPECT_TRUE(VaultClient::itemOrder(named("apple", "z"), named("Banana", "a")));
    EXPECT_FALSE(VaultClient::itemOrder(named("Banana", "a"), named("apple", "z")));

    EXPECT_TRUE(VaultClient::vaultOrder(Vault("a", 1, "work"), Vault("b", 1, "Work")));
    EXPECT_FALSE(VaultClient::vaultOrder(Vault("b", 1, "Work"), Vault("a", 1, "work")));
    EXPECT_TRUE(VaultClient::vaultOrder(Vault("z", 1, "archive"), Vault("a", 1, "Banking")));
}
