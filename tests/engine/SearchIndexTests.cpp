#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/items/ByteScan.h"
#include "QuiventraKit/engine/items/OrderedItems.h"
#include "QuiventraKit/engine/items/WipedBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace quiventra;

namespace {

VaultItemList::Entry entry(const QString& name, const QString& id, const QString& notes,
                           const QString& username = {}, qint64 revision = 1) {
    VaultItem item(username.isEmpty() ? ItemType::note : ItemType::login, name, id,
                   QDateTime::fromSecsSinceEpoch(0));
    item.revision = revision;
    item.notes = notes;
    if (item.login)
        item.login->username = username;
    return std::make_shared<const VaultItemEntry>(std::move(item), "v1." + QByteArray::number(revision));
}

QStringList ids(const VaultItemList& items) {
    QStringList result;
    for (const VaultItem& item : items)
        result.append(item.id);
    return result;
}

// Every text of a small alphabet up to a length, at every offset of a buffer whose end the text
// reaches, so that the scan's block loads run into the padding (and nowhere further, under ASan).
TEST(ByteScan, FindsAWordExactlyWhereAByteByByteSearchDoes) {
    std::mt19937 random(7);
    const char alphabet[] = "ab\n\xc3";
    for (int round = 0; round < 3000; ++round) {
        const qsizetype size = qsizetype(random() % 40);
        WipedBuffer buffer(size);
        for (qsizetype i = 0; i < size; ++i)
            buffer.data()[i] = alphabet[random() % 4];
        QByteArray word(qsizetype(random() % 5 + 1), Qt::Uninitialized);
        for (char& c : word)
            c = alphabet[random() % 4];
        const qsizetype start = size == 0 ? 0 : qsizetype(random() % size);
        const char* text = buffer.data() + start;
        const bool expected =
            ::memmem(text, size_t(size - start), word.data(), size_t(word.size())) != nullptr;
        ASSERT_EQ(ByteScan::contains(text, size - start, word), expected)
            << "round " << round << ": " << QByteArray(text, size - start).toHex().toStdString() << " / "
            << word.toHex().toStdString();
    }
}

// All-ASCII text read in place: only the lower-cased text counts, so bytes that differ in the case
// bit alone ('@' and '`', '[' and '{') stay apart, and no byte past the text is read.
TEST(ByteScan, FindsAWordInASCIITextLowerCasedWhereTheLoweredCopyHoldsIt) {
    std::mt19937 random(9);
    const char alphabet[] = "aAzZ@`[{1";
    for (int round = 0; round < 3000; ++round) {
        QString text(qsizetype(random() % 60), Qt::Uninitialized);
        for (QChar& c : text)
            c = QLatin1Char(alphabet[random() % 9]);
        QByteArray word(qsizetype(random() % 5 + 1), Qt::Uninitialized);
        for (char& c : word)
            c = alphabet[random() % 9];
        const QByteArray lowered = text.toLower().toLatin1();
        const bool expected = lowered.contains(word);
        ASSERT_EQ(ByteScan::containsLowered(QStringView(text), word), expected)
            << "round " << round << ": " << text.toStdString() << " / " << word.toStdString();
    }
    EXPECT_FALSE(
        ByteScan::containsLowered(u"STRASSE", "stra\xc3\x9f")); // lower-cased ASCII holds no such byte
}

TEST(WipedBuffer, KeepsZeroesPastItsEndAndCopiesDeeply) {
    WipedBuffer buffer;
    std::memcpy(buffer.splice(0, 0, 5), "hello", 5);
    std::memcpy(buffer.splice(5, 0, 6), " world", 6);
    WipedBuffer copy = buffer;
    buffer.splice(2, 7, 1)[0] = '-';
    EXPECT_EQ(QByteArray(buffer.data(), buffer.size()), "he-ld");
    // The bytes the shrinking left behind are zeroes, as is the padding.
    EXPECT_EQ(QByteArray(buffer.data() + buffer.size(), WipedBuffer::padding),
              QByteArray(WipedBuffer::padding, '\0'));
    EXPECT_EQ(QByteArray(copy.data(), copy.size()), "hello world");
}

// Words of one row never run on into the next row, nor from one field into another; a word the
// other fields lack is found in the notes; the result keeps the list order.
TEST(OrderedItemsSearch, FindsWordsWithinOneFieldOfOneRowInListOrder) {
    OrderedItems items;
    items.put(entry("Ax", "1", "cz", "mail"));
    items.put(entry("yB", "2", "wd"));
    items.put(entry("Zulu", "3", "Größe und Straße"));
    items.put(entry("Mail box", "4", ""));
    items.put(entry("Zz", "5", "Reach USER@Host or `quote` [here]"));
    const auto found = [&items](const char* query) {
        return ids(items.search(QString::fromUtf8(query)));
    };
    EXPECT_EQ(found("ilma"), QStringList{});  // the fields of the first two rows, end to end
    EXPECT_EQ(found("xy"), QStringList{});    // those of the second and third
    EXPECT_EQ(found("zw"), QStringList{});    // the notes of the first and third, the second has none
    EXPECT_EQ(found("xmail"), QStringList{}); // name and user name of one item
    EXPECT_EQ(found("axcz"), QStringList{});  // fields and notes of one item
    EXPECT_EQ(found("mail"), (QStringList{"1", "4"}));
    EXPECT_EQ(found("MAIL cz"), QStringList{"1"}); // one word from the fields, one from the notes
    EXPECT_EQ(found("straße GRÖ"), QStringList{"3"});
    EXPECT_EQ(found("ulu"), QStringList{"3"}); // the last bytes of the last row
    EXPECT_EQ(found("d"), (QStringList{"2", "3"}));
    EXPECT_EQ(found("r@h"), QStringList{"5"}); // all-ASCII notes, read in place, lower-cased
    EXPECT_EQ(found("r`h"), QStringList{});
    EXPECT_EQ(found("`QUOTE` {here]"), QStringList{});
    EXPECT_EQ(found("`QUOTE` [here]"), QStringList{"5"});
    EXPECT_EQ(found(" \t"), (QStringList{"1", "4", "2", "3", "5"}));
}

// Random puts, removals and whole replacements patch the texts row for row: after every step the
// search finds exactly what the item-by-item filter finds over the same list.
TEST(OrderedItemsSearch, RowChangesKeepEveryRowsTextInItsPlace) {
    std::mt19937 random(11);
    const QStringList names{"alpha", "Beta", "beta", "gamma", "Delta", "", "Ünïcode", "epsilon"};
    const QString longNotes = QStringLiteral("Router password is trains, checking account ").repeated(20);
    const QStringList notes{"", "Checking ACCOUNT", "Größe", "x", longNotes, "alpha beta", "ü@BETA"};
    const QStringList users{"", "al", "ops@example.com"};
    const QStringList queries{"a",  "al",      "alpha", "ta", "account trains", "grö", "ü", "xx", "beta al",
                              "ss", "e a ops", "zzz",   "x",  "trains, c"};
    const auto randomEntry = [&](qint64 revision) {
        return entry(names[random() % names.size()], QStringLiteral("id-%1").arg(random() % 12),
                     notes[random() % notes.size()], users[random() % users.size()], revision);
    };
    OrderedItems items;
    qint64 revision = 0;
    for (int step = 0; step < 400; ++step) {
        switch (random() % 8) {
        case 0: { // a rebuild that keeps most rows
            OrderedItems rebuilt = items;
            for (int n = 0; n < 3; ++n)
                rebuilt.put(randomEntry(++revision));
            rebuilt.remove(QStringLiteral("id-%1").arg(random() % 12));
            items.replace(rebuilt.list(), 64);
            break;
        }
        case 1:
            items.remove(QStringLiteral("id-%1").arg(random() % 12));
            break;
        default:
            items.put(randomEntry(++revision));
        }
        for (const QString& query : queries)
            ASSERT_EQ(items.search(query).entries(), VaultClient::filter(items.list(), query).entries())
                << "step " << step << ", query " << query.toStdString();
    }
}

// A list of tens of thousands is searched a block at a time on the pool: the rows found in every
// block, the first and the last included, join in list order as the item-by-item filter finds them.
TEST(OrderedItemsSearch, ALargeListFindsWhatTheItemByItemFilterFindsInListOrder) {
    std::mt19937 random(5);
    const QStringList names{"alpha", "Beta", "gamma", "Ünïcode"};
    const QStringList notes{"", "Checking ACCOUNT", "Größe", "router trains", "alpha beta"};
    VaultItemList::Entries entries;
    for (int i = 0; i < 20000; ++i)
        entries.append(entry(names[random() % names.size()],
                             QStringLiteral("id-%1").arg(i, 5, 10, QLatin1Char('0')),
                             notes[random() % notes.size()], i % 3 ? QString() : QStringLiteral("ops")));
    std::sort(
        entries.begin(), entries.end(),
        [](const VaultItemList::Entry& a, const VaultItemList::Entry& b) { return a->sortsBefore(*b); });
    const VaultItemList list(entries);
    OrderedItems items;
    items.replace(list, 64);
    for (const QString& query : {"a", "trains", "grö ops", "account beta", "zzz"}) {
        const VaultItemList::Entries found = items.search(query).entries();
        EXPECT_EQ(found, VaultClient::filter(list, query).entries()) << query.toStdString();
    }
    EXPECT_EQ(items.search(QStringLiteral("a")).entries().front(), list.entries().front());
    EXPECT_EQ(items.search(QStringLiteral("a")).entries().back(), list.entries().back());
}

} // namespace
