#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QString>
#include <optional>

namespace quiventra {

class MacState;
class VaultClient;

// Which menu commands can be chosen now, and what the item commands copy.
struct VaultCommandRules {
    struct Enabled {
        bool unlocked = false; // the File and Edit commands
        bool syncNow = false;
        bool itemSelected = false; // Edit, Favorite, Delete
        bool copyCardNumber = false;
        bool copyUsername = false;
        bool copyOneTimeCode = false;
        bool favoriteChecked = false;
    };

    // The engine's copy of the selected item while unlocked.
    static std::optional<VaultItem> selectedItem(const VaultClient& vault, const MacState& state);
    static Enabled enabled(const VaultClient& vault, const MacState& state);

    struct Copy {
        QString text;
        QString label;
    };
    // What the copy command copies of an item: a card's number (a card never falls back to a
    // password), else the login's password; nothing when that is empty.
    static std::optional<Copy> secretCopy(const VaultItem& item);
    static std::optional<Copy> cardNumberCopy(const VaultItem& item);
};

} // namespace quiventra
