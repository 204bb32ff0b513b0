/*
 * Turns the known item types into menu actions that pass the chosen type to a callback.
 */
#include "App/model/NewItemMenuItems.h"

#include <QAction>
#include <QMenu>

namespace quiventra {

QList<NewItemMenuItems::Entry> NewItemMenuItems::entries() {
    QList<Entry> result;
    for (const ItemType& type : ItemType::allKnown())
        result.append({type, type.displayName(), type.systemImage()});
    return result;
}

void NewItemMenuItems::addTo(QMenu& menu, std::function<void(const ItemType&)> action) {
    for (const Entry& entry : entries()) {
        QAction* item = menu.addAction(entry.title);
        item->setObjectName(QStringLiteral("newItem.") + entry.type.rawValue());
        item->setProperty("systemImage", entry.systemImage);
        // The type is copied because the entry lives only as long as the loop; with the menu as
        // context, the connection ends with it.
        QObject::connect(item, &QAction::triggered, &menu, [action, type = entry.type] { action(type); });
    }
}

} // namespace quiventra
