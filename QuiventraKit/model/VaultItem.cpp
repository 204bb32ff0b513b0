/*
 * Creates items, trims them for filling, summarises them for lists and compares them. The kind in
 * `type` decides which optional part is used, yet nothing ties the two together, so code here
 * checks that the part exists before reading it.
 */
#include "QuiventraKit/model/VaultItem.h"

#include "QuiventraKit/model/DocumentFields.h"
#include "QuiventraKit/model/Timestamp.h"

namespace quiventra {

// updatedAt copies createdAt, which relies on createdAt being declared first in the struct:
// members are initialised in declaration order, whatever the order here.
VaultItem::VaultItem(ItemType type, QString name, QString id, const QDateTime& now)
    : id(std::move(id)), type(std::move(type)), name(std::move(name)), createdAt(Timestamp::string(now)),
      updatedAt(createdAt) {
    ensureTypeData();
}

// A part already present is kept, and parts of other kinds are left alone, so calling this again
// changes nothing.
void VaultItem::ensureTypeData() {
    switch (type.kind()) {
    case ItemType::login:
        if (!login)
            login = LoginData();
        break;
    case ItemType::card:
        if (!card)
            card = CardData();
        break;
    case ItemType::identity:
        if (!identity)
            identity = IdentityData();
        break;
    case ItemType::note:
    case ItemType::unknown:
        break;
    }
}

std::optional<VaultItem> VaultItem::minimizedForFilling() const {
    if (type.kind() != ItemType::login || !login)
        return std::nullopt;
    // Starts from an empty item and copies by name, so notes, custom fields, password history,
    // folder and extras stay behind. A field added to VaultItem is left out until it is copied
    // here.
    VaultItem minimized;
    minimized.id = id;
    minimized.revision = revision;
    minimized.type = ItemType::login;
    minimized.name = name;
    minimized.favorite = favorite;
    minimized.vaultId = vaultId;
    minimized.login = LoginData(login->username, login->password, login->uris);
    minimized.createdAt = createdAt;
    minimized.updatedAt = updatedAt;
    return minimized;
}

namespace {

QString joinNonEmpty(const QString& a, const QString& b) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + u' ' + b;
}

// "•••• " and the last four numeric characters (any Unicode numeric, not only ASCII digits). Read
// from the end, so that no other form of the whole number is made.
QString cardMask(const QString& number) {
    char32_t last[4];
    int found = 0;
    for (qsizetype i = number.size(); i > 0 && found < 4;) {
        char32_t c = number[--i].unicode();
        // Going backwards, the low half of a surrogate pair comes first; joining it with the high
        // half makes the pair count as one character.
        if (QChar::isLowSurrogate(c) && i > 0 && number[i - 1].isHighSurrogate())
            c = QChar::surrogateToUcs4(number[--i], QChar(c));
        // Slots fill from the back: for "12 345" the walk meets 5, 4, 3, 2 and puts them in slots
        // 3 to 0, giving "2345". The space is skipped.
        if (QChar::isNumber(c))
            last[3 - found++] = c;
    }
    // Too short a number gives no mask, which leaves the brand alone in the subtitle.
    if (found < 4)
        return {};
    return QStringLiteral("\u2022\u2022\u2022\u2022 ") + QString::fromUcs4(last, 4);
}

} // namespace

QString VaultItem::subtitle() const {
    switch (type.kind()) {
    case ItemType::login:
        return login ? login->username : QString();
    case ItemType::card:
        return card ? joinNonEmpty(card->brand, cardMask(card->number)) : QString();
    case ItemType::identity: {
        if (!identity)
            return {};
        const QString fullName = joinNonEmpty(identity->firstName, identity->lastName);
        return fullName.isEmpty() ? identity->email : fullName;
    }
    case ItemType::note:
    case ItemType::unknown:
        break;
    }
    return {};
}

// The row's id, revision and vault, then the document's members.
bool VaultItem::operator==(const VaultItem& other) const {
    return DocumentFields::sameText(id, other.id) && revision == other.revision &&
           DocumentFields::sameText(vaultId, other.vaultId) &&
           DocumentMembers::equal(*this, other, documentMembers());
}

} // namespace quiventra
