#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QUuid>

namespace quiventra {

// One request to open the item editor. Every request has an id of its own, so asking twice for the
// same item opens the editor anew; requests have no equality.
struct EditorRequest {
    QUuid id;
    VaultItem item;
    bool isNew = false; // the item was never stored

    static EditorRequest make(VaultItem item, bool isNew) {
        return EditorRequest{QUuid::createUuid(), std::move(item), isNew};
    }
};

} // namespace quiventra
