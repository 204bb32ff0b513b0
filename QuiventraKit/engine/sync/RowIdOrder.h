#pragma once

#include "QuiventraKit/api/Row.h"

#include <QList>

#include <vector>

// The order of a download's rows by id, in which a sync merges them into the cache.
namespace quiventra::RowIdOrder {

// The places of `rows` in id order (QString's), those of one id in the order they came: the order
// of std::stable_sort by id, in time linear in the rows. A radix sort orders them by the first
// twelve units of their ids, copied beside their places, which hold the order of UUIDs and of most
// other ids without reading the rows again; the few rows that share those are then ordered by their
// whole ids.
std::vector<qsizetype> of(const QList<Row>& rows);

} // namespace quiventra::RowIdOrder
