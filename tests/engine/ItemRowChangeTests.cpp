/*
 * Checks that the row changes reported for a sorted item list are enough to keep a separate copy
 * equal to it. The OrderedItems tests work on the list alone and replay the returned changes with
 * apply(), while the ItemRowChanges tests attach a ListModelMirror to an engine and compare its
 * log of signals. In both, a row number counts in the list as the earlier changes left it, so
 * changes must be applied strictly in order. Entries are compared as shared pointers, so equality
 * here means the same object and not just equal contents.
 */
#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/items/OrderedItems.h"

#include <random>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// What a list model built on the engine's row signals does: it keeps its own copy of the list and
// applies each signal to it as the declaration says. Every itemsChanged checks the copy against the
// engine's list; `log` records the signals in order.
class ListModelMirror {
public:
    QStringList log;
    VaultItemList rows;

    // The signals tell only differences, so the copy starts from the list as it is now. What
    // happened before the mirror was made does not show in its log.
    explicit ListModelMirror(VaultClient& vault) : rows(vault.items()) {
        QObject::connect(&vault, &VaultClient::itemInserted, [this, &vault](int row, const QString& id) {
            // A failed ASSERT leaves only this lambda, not the test. The copy then lacks the row,
            // and later checks run against a copy that is behind.
            ASSERT_EQ(vault.items().at(row).id, id);
            rows.insert(row, vault.items().entryAt(row));
            log.append(QStringLiteral("+%1 %2").arg(row).arg(nameOf(id, vault)));
        });
        QObject::connect(&vault, &VaultClient::itemRemoved, [this](int row, const QString& id) {
            ASSERT_EQ(rows.at(row).id, id);
            // The name comes from the copy, and before removeAt(), because the engine's list may
            // no longer hold the item.
            log.append(QStringLiteral("-%1 %2").arg(row).arg(rows.at(row).name));
            rows.removeAt(row);
        });
        QObject::connect(&vault, &VaultClient::itemChanged, [this, &vault](int row, const QString& id) {
            ASSERT_EQ(rows.at(row).id, id);
            // The signal carries only the row and the id, so the new entry is fetched from the
            // engine's list, which must already be up to date when the signal comes.
            rows.replace(row, vault.items().entryAt(row));
            log.append(QStringLiteral("~%1 %2").arg(row).arg(nameOf(id, vault)));
        });
        QObject::connect(&vault, &VaultClient::itemsReset, [this, &vault] {
            // A reset names no rows, so the whole list is taken over.
            rows = vault.items();
            log.append("reset");
        });
        QObject::connect(&vault, &VaultClient::itemsChanged, [this, &vault] {
            // Compares entry pointers, so a copy holding an outdated entry fails even where the
            // row's text is the same.
            EXPECT_EQ(rows.entries(), vault.items().entries());
            log.append("changed");
        });
    }

    // Empties the log as it hands it out, so each check sees only the signals since the previous
    // take().
    QStringList take() { return std::exchange(log, {}); }

private:
    // Dereferences the result of item(), so it may be used only for an id the vault still holds.
    // That is why removals take their name from the copy.
    static QString nameOf(const QString& id, const VaultClient& vault) { return vault.item(id)->name; }
};

// The time is fixed, so two calls with equal arguments give entries with equal contents but
// different addresses. The revision also goes into the envelope text: revision 2 gives "v1.2".
VaultItemList::Entry entryNamed(const QString& name, const QString& id, qint64 revision = 1) {
    VaultItem item(ItemType::login, name, id, QDateTime::fromSecsSinceEpoch(0));
    item.revision = revision;
    return std::make_shared<const VaultItemEntry>(std::move(item), "v1." + QByteArray::number(revision));
}

// Applies row changes to a copy as a list model would.
void apply(VaultItemList& copy, const OrderedItems& items, const OrderedItems::RowChanges& changes) {
    // `items` already holds the final list, and inserted or changed entries are read from it at
    // change.row. This works only if that number is the entry's row in the final list as well as
    // in the copy at this step.
    for (const OrderedItems::RowChange& change : changes) {
        switch (change.kind) {
        case OrderedItems::RowChange::Kind::inserted:
            copy.insert(change.row, items.list().entryAt(change.row));
            break;
        case OrderedItems::RowChange::Kind::removed:
            // Catches a wrong row before it removes some other item. A failure returns from
            // apply() only, so the caller still has to compare the lists.
            ASSERT_EQ(copy.at(change.row).id, change.id);
            copy.removeAt(change.row);
            break;
        case OrderedItems::RowChange::Kind::changed:
            ASSERT_EQ(copy.at(change.row).id, change.id);
            copy.replace(change.row, items.list().entryAt(change.row));
            break;
        }
    }
}

class ItemRowChanges : public SignedInAccount {
protected:
    // Waits for the save to finish, so that the tests can take() the log right after it.
    SaveOutcome save(VaultClient& vault, VaultItem item) const { return awaitTask(vault.saveItem(item)); }
};

} // namespace

namespace quiventra {
// GoogleTest finds this through argument-dependent lookup, so it has to stand in the namespace of
// OrderedItems and not in the unnamed one above.
void PrintTo(const OrderedItems::RowChange& change, std::ostream* out) {
    *out << int(change.kind) << "@" << change.row << " " << change.id.toStdString();
}
} // namespace quiventra

// Random puts, removals and whole replacements: the changes always lead a copy of the old list to
// the new one, with every id found again through the index.
TEST(OrderedItems, RowChangesCarryACopyToTheNewListAndTheIndexFollows) {
    // A fixed seed gives the same sequence of numbers in each run, so a failing step can be
    // reproduced.
    std::mt19937 random(5);
    // Twelve ids share seven names, two of which differ only in case and one of which is empty.
    // Ties are therefore common, and the order has to settle them too.
    const QStringList names{"alpha", "Beta", "beta", "gamma", "Delta", "", "epsilon"};
    OrderedItems items;
    VaultItemList copy;
    // Raised for each new entry, so putting a known id again is a real change even when the name
    // stays the same.
    qint64 revision = 0;
    for (int step = 0; step < 400; ++step) {
        const QString id = QStringLiteral("id-%1").arg(random() % 12);
        const QString name = names[random() % names.size()];
        switch (random() % 8) {
        case 0: { // a rebuild that may change anything
            OrderedItems rebuilt = items;
            for (int n = 0; n < 3; ++n)
                rebuilt.put(entryNamed(names[random() % names.size()],
                                       QStringLiteral("id-%1").arg(random() % 12), ++revision));
            rebuilt.remove(QStringLiteral("id-%1").arg(random() % 12));
            // With twelve ids, removing every old row and inserting every new one makes at most 24
            // changes. The limit of 64 cannot be passed, so a reset is not an acceptable answer
            // here.
            const std::optional<OrderedItems::RowChanges> changes = items.replace(rebuilt.list(), 64);
            ASSERT_TRUE(changes);
            apply(copy, items, *changes);
            break;
        }
        case 1:
            // The id may not be in the list. The changes returned must then leave the copy as it
            // is.
            apply(copy, items, items.remove(id));
            break;
        default:
            apply(copy, items, items.put(entryNamed(name, id, ++revision)));
        }
        ASSERT_EQ(copy.entries(), items.list().entries()) << "step " << step;
        // The order must be strict between neighbours, so items with equal names also need a fixed
        // order.
        for (qsizetype row = 0; row + 1 < copy.size(); ++row)
            ASSERT_TRUE(copy.entryAt(row)->sortsBefore(*copy.entryAt(row + 1)));
        // Compares addresses: the index has to lead to the very object in the list, not to an
        // equal one.
        for (const VaultItem& item : copy)
            ASSERT_EQ(&items.find(item.id)->item, &item);
    }
}

// Goes through the answers of replace(): nullopt when more rows change than the limit allows, an
// empty list when nothing changed, and otherwise the changes themselves.
TEST(OrderedItems, AReplacementOfManyRowsOrOfNoneReportsSo) {
    OrderedItems items;
    VaultItemList::Entries entries;
    for (int i = 0; i < 10; ++i)
        entries.append(entryNamed(QStringLiteral("item %1").arg(i), QStringLiteral("id-%1").arg(i)));
    const auto replace = [&items](const VaultItemList::Entries& list, qsizetype maxRowChanges) {
        return items.replace(VaultItemList(list), maxRowChanges);
    };
    EXPECT_EQ(replace(entries, 9), std::nullopt); // ten insertions: a reset
    // The new list is taken even when the answer is nullopt, so the caller can read it whole.
    EXPECT_EQ(items.list().entries(), entries);

    // The same rows read again (new entries, same row texts): nothing to tell.
    VaultItemList::Entries again;
    for (int i = 0; i < 10; ++i)
        again.append(entryNamed(QStringLiteral("item %1").arg(i), QStringLiteral("id-%1").arg(i)));
    // A limit of 0 still succeeds, because unchanged rows do not count against it.
    EXPECT_EQ(replace(again, 0), OrderedItems::RowChanges{});
    EXPECT_EQ(items.list().entries(), entries); // the old entries stay

    // Same name and id with a higher revision: the row stays where it is and is reported as
    // changed, not as removed and inserted.
    again[4] = entryNamed("item 4", "id-4", 2);
    EXPECT_EQ(replace(again, 1),
              (OrderedItems::RowChanges{{OrderedItems::RowChange::Kind::changed, 4, "id-4"}}));
    EXPECT_EQ(items.list().entries()[3], entries[3]); // kept, the changed one taken
    EXPECT_EQ(items.list().entries()[4], again[4]);

    // An index made beforehand from the new entries ends up with the entries the list keeps.
    again[4] = entryNamed("item 4", "id-4", 3);
    // The index is filled with pointers from `again`, but the list keeps its old entries for the
    // nine unchanged rows. Left as it is, the index would return other objects than the list for
    // those.
    OrderedItems::Index index;
    for (const VaultItemList::Entry& entry : again)
        index.insert(entry->item.id, entry);
    EXPECT_EQ(items.replace(VaultItemList(again), 1, index),
              (OrderedItems::RowChanges{{OrderedItems::RowChange::Kind::changed, 4, "id-4"}}));
    for (qsizetype row = 0; row < items.list().size(); ++row)
        EXPECT_EQ(items.find(QStringLiteral("id-%1").arg(row)), items.list().entryAt(row).get()) << row;
    // Still the entry of the very first replacement, after three more.
    EXPECT_EQ(items.find("id-3"), entries[3].get());
}

TEST_F(ItemRowChanges, SavesAndDeletesComeRowByRowBeforeOneItemsChanged) {
    auto vault = unlockedEngine(storage);
    ListModelMirror model(*vault);

    const VaultItem bank = save(*vault, loginItem("Bank")).item;
    const VaultItem mail = save(*vault, loginItem("Mail")).item;
    // Each save ends with its own itemsChanged. Mail sorts after Bank and so comes in at row 1.
    EXPECT_EQ(model.take(), (QStringList{"+0 Bank", "changed", "+1 Mail", "changed"}));

    VaultItem edited = bank;
    edited.notes = "new notes";
    save(*vault, edited);
    EXPECT_EQ(model.take(), (QStringList{"~0 Bank", "changed"}));

    // A rename that moves the item: out of its old row, into its new one.
    edited = *vault->item(bank.id);
    edited.name = "Shop";
    save(*vault, edited);
    // The list was Bank, Mail. Taking out row 0 leaves Mail at row 0, so Shop goes in at row 1:
    // the second number counts after the removal.
    EXPECT_EQ(model.take(), (QStringList{"-0 Bank", "+1 Shop", "changed"}));

    awaitTask(vault->deleteItem(mail.id));
    EXPECT_EQ(model.take(), (QStringList{"-0 Mail", "changed"}));
    EXPECT_EQ(vault->item(mail.id), std::nullopt);
    EXPECT_EQ(vault->item(bank.id)->name, "Shop");
}

TEST_F(ItemRowChanges, UnlockSyncAndLockAreOneResetEach) {
    putItem(token, loginItem("Bank"));
    auto vault = engine();
    // Attached before the unlock so that the unlock's own signals would be logged.
    ListModelMirror model(*vault);
    unlock(*vault);
    EXPECT_EQ(model.take(), QStringList{}); // the cache held no item yet

    awaitTask(vault->sync());
    EXPECT_EQ(model.take(), (QStringList{"reset", "changed"}));
    awaitTask(vault->sync()); // nothing new: nothing to tell
    EXPECT_EQ(model.take(), QStringList{});

    vault->lock();
    EXPECT_EQ(model.take(), (QStringList{"reset", "changed"}));
    unlock(*vault);
    // Unlike the first unlock, this one finds the synced item in the cache, so there is a list to
    // announce.
    EXPECT_EQ(model.take(), (QStringList{"reset", "changed"}));
}

TEST_F(ItemRowChanges, TakingOverTheServersCopyChangesItsRow) {
    VaultItem bank = loginItem("Bank");
    const qint64 revision = putItem(token, bank);
    putItem(token, loginItem("Mail"));
    auto vault = unlockedEngine(storage);
    bank.notes = "changed elsewhere";
    putItem(token, bank, revision); // another device edits it; this device has not synced
    // Attached only now, so the log holds nothing but what the refused deletion causes.
    ListModelMirror model(*vault);

    // The deletion starts from an outdated revision and fails. The item stays, and its row now
    // shows the server's copy, so the signal is a change and not a removal.
    EXPECT_THROW(awaitTask(vault->deleteItem(bank.id)), VaultError);
    EXPECT_EQ(model.take(), (QStringList{"~0 Bank", "changed"}));
    EXPECT_EQ(vault->item(bank.id)->notes, "changed elsewhere");
}

TEST_F(ItemRowChanges, SearchReadsTheTextKeptWithEachItemAndSharesItsEntries) {
    auto vault = unlockedEngine(storage);
    VaultItem item = save(*vault, loginItem("Bank")).item;
    save(*vault, loginItem("Mail"));
    const VaultItemList found = vault->search("bank");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.entryAt(0), vault->items().entryAt(0)); // the same entry, no copy

    item.name = "Savings";
    save(*vault, item);
    // The search text has to follow the rename: the old name finds nothing, and the new one is
    // found whatever its case.
    EXPECT_TRUE(vault->search("bank").isEmpty());
    EXPECT_EQ(vault->search("SAVINGS").size(), 1);
}
