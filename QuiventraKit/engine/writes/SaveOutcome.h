#pragma once

#include "QuiventraKit/model/VaultItem.h"

namespace quiventra {

// The result of saving an item: the item as stored (the copy, after a conflict) and whether the
// edit was stored as a conflict copy.
struct SaveOutcome {
    VaultItem item;
    bool conflict = false;

    bool operator==(const SaveOutcome& other) const {
        return item == other.item && conflict == other.conflict;
    }
};

} // namespace quiventra
