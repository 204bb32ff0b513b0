#pragma once

#include <QCollatorSortKey>
#include <QString>

// The order of names in the model's lists: the user's locale, ignoring letter case.
namespace quiventra::NameOrder {

// A key of the name for that order, made once per name: comparing keys is far cheaper than
// collating the names each time.
QCollatorSortKey sortKey(const QString& name);
// Below zero when a sorts first, zero when the order finds the names the same (through their keys).
int compare(const QString& a, const QString& b);

} // namespace quiventra::NameOrder
