/*
 * Holds the fixed lists behind two pickers and extends them for stored values they lack. Each list
 * is built on the first call and then shared by reference, so callers must not keep changes in it.
 */
#include "App/screens/editor/CardChoices.h"

namespace quiventra {

const QStringList& CardChoices::brands() {
    static const QStringList list{QString(),
                                  QStringLiteral("Visa"),
                                  QStringLiteral("Mastercard"),
                                  QStringLiteral("American Express"),
                                  QStringLiteral("Discover"),
                                  QStringLiteral("Diners Club"),
                                  QStringLiteral("JCB"),
                                  QStringLiteral("Maestro"),
                                  QStringLiteral("UnionPay"),
                                  QStringLiteral("Other")};
    return list;
}

const QStringList& CardChoices::months() {
    static const QStringList list = [] {
        QStringList months{QString()};
        // Two digits with a leading zero: 3 gives "03".
        for (int month = 1; month <= 12; ++month)
            months.append(QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')));
        return months;
    }();
    return list;
}

QStringList CardChoices::options(const QStringList& list, const QString& current) {
    // The comparison is exact: a stored "3" does not match "03" and follows "12" as its own entry,
    // while an empty value matches the first entry.
    if (list.contains(current))
        return list;
    return list + QStringList{current};
}

QString CardChoices::title(const QString& option) {
    return option.isEmpty() ? QStringLiteral("Not set") : option;
}

} // namespace quiventra
