/*
 * Derives from the vault's state and the selected ID which commands are enabled and which text
 * they copy. The enabled flags and the copying itself share cardNumberCopy(), so the card entry is
 * enabled under the very condition that yields its text.
 */
#include "App/desktop/VaultCommandRules.h"

#include "App/model/MacState.h"
#include "QuiventraKit/engine/VaultClient.h"

namespace quiventra {

std::optional<VaultItem> VaultCommandRules::selectedItem(const VaultClient& vault, const MacState& state) {
    if (vault.state() != VaultClient::State::unlocked || !state.selectedItemID())
        return std::nullopt;
    return vault.item(*state.selectedItemID());
}

VaultCommandRules::Enabled VaultCommandRules::enabled(const VaultClient& vault, const MacState& state) {
    Enabled enabled;
    enabled.unlocked = vault.state() == VaultClient::State::unlocked;
    enabled.syncNow = enabled.unlocked && !vault.isSyncing() && !vault.needsSignIn();
    // Without an item the remaining flags keep their false defaults. This covers a locked vault
    // too, where a selected ID may still be set but is not looked up.
    const std::optional<VaultItem> item = selectedItem(vault, state);
    if (!item)
        return enabled;
    enabled.itemSelected = true;
    enabled.copyCardNumber = cardNumberCopy(*item).has_value();
    enabled.copyUsername = item->login && !item->login->username.isEmpty();
    enabled.copyOneTimeCode = item->login && item->login->totp && !item->login->totp->isEmpty();
    enabled.favoriteChecked = item->favorite;
    return enabled;
}

std::optional<VaultCommandRules::Copy> VaultCommandRules::cardNumberCopy(const VaultItem& item) {
    if (!item.card || item.card->number.isEmpty())
        return std::nullopt;
    return Copy{item.card->number, QStringLiteral("Card number")};
}

// Apart from cards, the login part decides and not the type: an item of another type that carries
// a login with a password is copied too.
std::optional<VaultCommandRules::Copy> VaultCommandRules::secretCopy(const VaultItem& item) {
    if (item.type == ItemType::card)
        return cardNumberCopy(item);
    if (!item.login || item.login->password.isEmpty())
        return std::nullopt;
    return Copy{item.login->password, QStringLiteral("Password")};
}

} // namespace quiventra
