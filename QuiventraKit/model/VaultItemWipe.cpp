// An item zeroes its decrypted texts as it goes: the destructor and the assignments let every text
// go through Wipe::release, and the lock zeroes the content of the whole model in place.
#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/model/Wipe.h"

#include <new>
#include <type_traits>
#include <variant>

namespace quiventra {

namespace {

// Calls `text` with every text of a part whose texts are all content (a login, a card, an
// identity), member by member through its table; the texts of a list only when `enters(list)`.
template <class Part, class Text, class Enters> void forEachText(Part& part, Text text, Enters enters) {
    const auto visit = [&](auto& value) {
        using Kind = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Kind, QString>) {
            text(value);
        } else if constexpr (std::is_same_v<Kind, std::optional<QString>>) {
            if (value)
                text(*value);
        } else if constexpr (std::is_same_v<Kind, QStringList>) {
            if (enters(value))
                for (auto& each : value)
                    text(each);
        }
    };
    for (const auto& member : std::remove_const_t<Part>::documentMembers())
        std::visit([&](auto into) { visit(part.*into); }, member.into);
}

// Calls `text` with every content text of the item and its parts: all but the ids and timestamps.
// The texts in a list are visited only when `enters(list)`.
template <class Item, class Text, class Enters>
void forEachContentText(Item& item, Text text, Enters enters) {
    text(item.name);
    text(item.notes);
    if (item.login)
        forEachText(*item.login, text, enters);
    if (item.card)
        forEachText(*item.card, text, enters);
    if (item.identity)
        forEachText(*item.identity, text, enters);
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
