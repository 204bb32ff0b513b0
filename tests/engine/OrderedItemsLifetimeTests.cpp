#include "QuiventraKit/engine/items/OrderedItems.h"

#include <QFuture>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace quiventra;

namespace {

// Holds every thread of the global pool until it lets go, so that the search texts of a list
// replaced meanwhile are still being made, unstarted, for as long as the test needs.
class HeldPool {
public:
    HeldPool() {
        for (int i = 0; i < m_threads; ++i) {
            m_holders.append(QtConcurrent::run([this] {
                m_held.release();
                m_letGo.acquire();
            }));
        }
        m_held.acquire(m_threads);
    }
    ~HeldPool() { letGo(); }

    void letGo() {
        if (std::exchange(m_lettingGo, true))
            return;
        m_letGo.release(m_threads);
        for (QFuture<void>& holder : m_holders)
            holder.waitForFinished();
    }

private:
    const int m_threads = QThreadPool::globalInstance()->maxThreadCount();
    QSemaphore m_held;
    QSemaphore m_letGo;
    QList<QFuture<void>> m_holders;
    bool m_lettingGo = false;
};

// `count` notes in list order, every third of them named "Bank".
VaultItemList sortedList(int count) {
    VaultItemList::Entries entries;
    for (int i = 0; i < count; ++i) {
        VaultItem item(ItemType::note, i % 3 ? QStringLiteral("Note %1").arg(i) : QStringLiteral("Bank"),
                       QStringLiteral("id-%1").arg(i), QDateTime::fromSecsSinceEpoch(0));
        item.revision = 1;
        entries.append(std::make_shared<const VaultItemEntry>(std::move(item), "v1.1"));
    }
    std::sort(
        entries.begin(), entries.end(),
        [](const VaultItemList::Entry& a, const VaultItemList::Entry& b) { return a->sortsBefore(*b); });
    return VaultItemList(std::move(entries));
}

qsizetype banksFound(const OrderedItems& items) {
    return items.search(QStringLiteral("bank")).size();
}

} // namespace

// A list whose search texts are still being made is moved and assigned, and what it leaves behind
// destroyed or assigned again; every list that holds the items then finds them, and a list being
// replaced or destroyed waits for its own texts.
TEST(OrderedItemsLifetime, AListMovesAndAssignsInEveryStateOfItsSearchTexts) {
    const VaultItemList list = sortedList(300);
    auto building = std::make_unique<OrderedItems>();
    OrderedItems assigned;
    OrderedItems refilled;
    {
        HeldPool pool;
        building->replace(list, 0);
        OrderedItems moved(std::move(*building)); // takes the texts being made
        building.reset();                         // a moved-from list ends
        assigned = std::move(moved);              // onto a list making nothing
        refilled = std::move(moved);              // a moved-from list given away again
        moved = OrderedItems();                   // and assigned to
        pool.letGo();
        EXPECT_EQ(banksFound(assigned), 100);
        EXPECT_EQ(banksFound(refilled), 0);
        EXPECT_EQ(banksFound(moved), 0);
    }

    OrderedItems copied;
    copied = assigned;
    OrderedItems copy(assigned);
    EXPECT_EQ(banksFound(copied), 100);
    EXPECT_EQ(banksFound(copy), 100);

    refilled.replace(sortedList(30), 0); // making texts of its own when it is replaced
    refilled = std::move(copied);
    EXPECT_EQ(banksFound(refilled), 100);
    copied = refilled; // a moved-from list copied to
    EXPECT_EQ(banksFound(copied), 100);

    auto dying = std::make_unique<OrderedItems>();
    dying->replace(list, 0);
    dying.reset(); // waits for the texts it was making
}

// Whatever makes the search texts being made useless stops their making: with the pool held, the
// build of the list has not begun when its owner goes, is assigned over or gets another list, and it
// makes no row when it runs (the wait for a build not begun runs it on the waiting thread, which a
// list of one block of rows needs alone). Another list given is indexed in full, and every list left
// behind finds what it holds.
TEST(OrderedItemsLifetime, TextsNobodyWillReadAreNotMade) {
    const VaultItemList list = sortedList(500);
    const VaultItemList other = sortedList(600);
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<OrderedItems>&)> makeUseless;
        qsizetype rowsThenMade;
        qsizetype banksLeft;
    };
    const OrderedItems ready = [&] {
        OrderedItems items;
        items.replace(other, 0);
        banksFound(items); // its texts made
        return items;
    }();
    const std::vector<Case> cases = {
        {"destroyed", [](std::unique_ptr<OrderedItems>& items) { items.reset(); }, 0, 0},
        {"moved over", [](std::unique_ptr<OrderedItems>& items) { *items = OrderedItems(); }, 0, 0},
        {"copied over", [&](std::unique_ptr<OrderedItems>& items) { *items = ready; }, 0, 200},
        {"given another list", [&](std::unique_ptr<OrderedItems>& items) { items->replace(other, 0); },
         other.size(), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto items = std::make_unique<OrderedItems>();
        qsizetype before = 0;
        {
            HeldPool pool; // nothing else builds meanwhile
            before = ItemSearchIndex::rowsBuilt();
            items->replace(list, 0);
            c.makeUseless(items);
        }
        if (items)
            EXPECT_EQ(banksFound(*items), c.banksLeft);
        EXPECT_EQ(ItemSearchIndex::rowsBuilt() - before, c.rowsThenMade);
    }
}
