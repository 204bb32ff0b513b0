#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QDateTime>
#include <QList>
#include <QUrl>
#include <functional>

class QWidget;

namespace quiventra {

// What the rows of the item detail do when used: copy through the app model, count as activity,
// open a web address, and the clock of the one-time code.
struct DetailRowActions {
    std::function<void(const QString& value, const QString& label, bool sensitive)> copy;
    std::function<void()> interact;
    std::function<void(const QUrl& url)> open;
    std::function<QDateTime()> clock;
};

// The sections of the item detail that show the item's own values, top to bottom: those of its kind
// (login, card or identity, an absent part read as empty), notes, custom fields and password history.
class ItemDetailSections {
public:
    static QList<QWidget*> make(const VaultItem& item, const DetailRowActions& actions);
    // Whether two copies of an item show the same in these sections.
    static bool showSame(const VaultItem& a, const VaultItem& b);
};

} // namespace quiventra
