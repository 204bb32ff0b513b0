#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QString>
#include <optional>

namespace quiventra {

// What the item editor stores of its draft, decided once when Save is pressed: the name and a login's
// websites and authenticator key trimmed of white space and line breaks, empty websites and empty
// custom fields left out, a nameless login named after its first website. Nothing else changes.
struct ItemDraftTidy {
    // The tidied copy, or the reason it cannot be stored (the user's text).
    struct Result {
        VaultItem item;
        std::optional<QString> refusal;
    };

    static Result tidied(VaultItem draft);
};

} // namespace quiventra
