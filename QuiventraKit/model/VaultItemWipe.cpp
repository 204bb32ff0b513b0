// An item zeroes its decrypted texts as it goes: the destructor and the assignments let every text
// go through Wipe::release, and the lock zeroes the content of the whole model in place.
#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/model/Wipe.h"

#include <new>
#include <type_traits>
#include <variant>

namespace quiventra {

namespace {

// Calls `text` with every text member of a part whose texts are all content (its member table's
// texts).
template <class Part, class Text> void forEachText(Part& part, Text text) {
    for (const auto& member : std::remove_const_t<Part>::documentMembers())
        if (const auto* into = std::get_if<QString std::remove_const_t<Part>::*>(&member.into))
            text(part.**into);
}

// Calls `text` with every content text of the item and its parts: all but the ids and timestamps.
// The texts in a list are visited only when `enters(list)`.
template <class Item, class Text, class Enters>
void forEachContentText(Item& item, Text text, Enters enters) {
    text(item.name);
    text(item.notes);
    if (item.login) {
        auto& login = *item.login;
        text(login.username);
        text(login.password);
        if (enters(login.uris))
            for (auto& uri : login.uris)
                text(uri);
        if (login.totp)
            text(*login.totp);
    }
    if (item.card)
        forEachText(*item.card, text);
    if (item.identity)
        forEachText(*item.identity, text);
    if (enters(item.fields))
        for (auto& field : item.fields) {
            text(field.name);
            text(field.value);
        }
    if (enters(item.passwordHistory))
        for (auto& entry : item.passwordHistory)
            text(entry.password);
}

// A list shared with another holder is left to that holder, which sees its texts unchanged.
const auto ownedAlone = [](const auto& list) {
    return list.isDetached();
};

template <class Part> void releaseExtras(std::optional<Part>& part) {
    if (part)
        Wipe::release(part->extras);
}

} // namespace

VaultItem& VaultItem::operator=(const VaultItem& other) {
    if (this != &other)
        *this = VaultItem(other);
    return *this;
}

// The old content goes through the destructor; the item is then made anew from `other`.
VaultItem& VaultItem::operator=(VaultItem&& other) noexcept {
    if (this != &other) {
        this->~VaultItem();
        new (this) VaultItem(std::move(other));
    }
    return *this;
}

VaultItem::~VaultItem() {
    forEachContentText(
        *this, [](QString& text) { Wipe::release(text); }, ownedAlone);
    if (ownedAlone(fields))
        for (CustomField& field : fields)
            Wipe::release(field.extras);
    if (ownedAlone(passwordHistory))
        for (PasswordHistoryEntry& entry : passwordHistory) {
            Wipe::release(entry.changedAt);
            Wipe::release(entry.extras);
        }
    releaseExtras(login);
    releaseExtras(card);
    releaseExtras(identity);
    Wipe::release(extras);
    for (QString* text : {&id, &vaultId, &createdAt, &updatedAt})
        Wipe::release(*text);
    if (folderId)
        Wipe::release(*folderId);
}

void VaultItem::zeroContentInPlace() const noexcept {
    forEachContentText(
        *this, [](const QString& text) { Wipe::inPlace(text); }, [](const auto&) { return true; });
}

} // namespace quiventra
