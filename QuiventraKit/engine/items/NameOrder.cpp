#include "QuiventraKit/engine/items/NameOrder.h"

#include <QCollator>
#include <QLocale>

namespace quiventra::NameOrder {

namespace {

// One collator per thread: decryption builds sort keys on the thread pool.
const QCollator& collator() {
    thread_local const QCollator instance = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return instance;
}

} // namespace

int compare(const QString& a, const QString& b) {
    return sortKey(a).compare(sortKey(b));
}

// Folded first: not every collation backend honours the case setting in its sort keys (the C
// locale's does not), and the keys must order exactly as the comparison does.
QCollatorSortKey sortKey(const QString& name) {
    return collator().sortKey(name.toCaseFolded());
}

} // namespace quiventra::NameOrder
