#include "QuiventraKit/engine/sync/RowIdOrder.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <algorithm>
#include <numeric>
#include <random>

using namespace quiventra;

namespace {

std::vector<qsizetype> stableOrder(const QList<Row>& rows) {
    std::vector<qsizetype> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&rows](qsizetype a, qsizetype b) { return rows[a].id < rows[b].id; });
    return order;
}

QList<Row> rowsWithIds(const QStringList& ids) {
    QList<Row> rows;
    for (const QString& id : ids) {
        Row row;
        row.id = id;
        rows.append(row);
    }
    return rows;
}

} // namespace

// The order is std::stable_sort's for ids of every shape: random UUIDs, ids that share their first
// units or are shorter than them, repeated ids (kept in the order they came), units beyond ASCII.
TEST(RowIdOrder, GivesTheStableSortsOrderOfTheIds) {
    std::mt19937 random(7);
    QStringList uuids;
    for (int i = 0; i < 5000; ++i)
        uuids.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QStringList shaped;
    for (int i = 0; i < 3000; ++i) {
        const int kind = int(random() % 5);
        QString id =
            kind == 0 ? QStringLiteral("item-%1").arg(random() % 700) // a shared prefix, repeats
            : kind == 1
                ? QString(QChar(char16_t(u'a' + random() % 3))).repeated(int(random() % 6)) // short, empty
            : kind == 2 ? QStringLiteral("\u00e9\U0001F600%1").arg(random() % 50)           // beyond ASCII
            : kind == 3 ? QStringLiteral("ab") + QChar(char16_t(random() % 2))              // "ab", "ab\0"
                        : QString::number(random());
        shaped.append(id);
    }
    const QStringList cases[] = {{}, {QStringLiteral("only")}, uuids, shaped, uuids + shaped + uuids};
    for (const QStringList& ids : cases) {
        const QList<Row> rows = rowsWithIds(ids);
        EXPECT_EQ(RowIdOrder::of(rows), stableOrder(rows)) << ids.size() << " ids";
    }
}
