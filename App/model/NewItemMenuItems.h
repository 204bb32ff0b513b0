#pragma once

#include "QuiventraKit/model/ItemType.h"

#include <QList>
#include <QString>
#include <functional>

class QMenu;

namespace quiventra {

// The entries of a new-item menu, one per known item kind, which hand the chosen kind to the caller.
struct NewItemMenuItems {
    struct Entry {
        ItemType type;
        QString title;
        QString systemImage;
    };

    // Login, Secure Note, Card, Identity.
    static QList<Entry> entries();
    // Adds them to the menu; each action carries its symbol name as "systemImage".
    static void addTo(QMenu& menu, std::function<void(const ItemType&)> action);
};

} // namespace quiventra
