/*
 * Checks the two ways secret text leaves memory, and what each does to other holders of the same
 * buffer. Qt strings and byte arrays share their buffer between copies: release gives up one
 * holder and must leave the rest intact, while inPlace overwrites the buffer, so each copy sees
 * zeros. The tests keep a second holder alive to observe this, first on single texts, then on JSON
 * objects and whole vault items.
 */
#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/model/Wipe.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace quiventra;

namespace {

// Whether every unit of the text's allocation (the room around the characters too) is zero. The
// text must be held, so that the allocation is still there to read.
bool wholeAllocationIsZero(const QString& text) {
    // data() points at the first character, which may lie past the start of the allocation, so the
    // free room before it is subtracted. The capacity counts from that start, so the range also
    // takes in stale characters on both sides of the text.
    const char16_t* start = text.data_ptr().data() - text.data_ptr().freeSpaceAtBegin();
    const char16_t* end = start + text.data_ptr().constAllocatedCapacity();
    return std::all_of(start, end, [](char16_t unit) { return unit == 0; });
}

// Text of its own allocation, as decrypted text is (a literal is static and never written).
QString owned(const char* text) {
    return QString::fromLatin1(text);
}

// Fills login, card and identity together, whatever the item's type, because the readers in
// contentTexts dereference all three without a check. The time is fixed so that items from
// separate calls compare equal.
VaultItem fullItem() {
    VaultItem item(ItemType::login, owned("Bank"), owned("item-1"),
                   QDateTime::fromSecsSinceEpoch(1'700'000'000));
    item.notes = owned("notes");
    item.folderId = owned("folder-1");
    item.login =
        LoginData(owned("ann"), owned("pass"), {owned("https://a.example")}, owned("JBSWY3DPEHPK3PXP"));
    item.card = CardData();
    item.card->number = owned("4111 1111");
    item.card->code = owned("123");
    item.identity = IdentityData();
    item.identity->phone = owned("+4912345");
    item.fields.append(CustomField(owned("PIN"), owned("4711"), true));
    item.passwordHistory.append(PasswordHistoryEntry(owned("old"), item.createdAt));
    return item;
}

// Every content text of an item, by where it lives.
const std::pair<const char*, std::function<QString(const VaultItem&)>> contentTexts[] = {
    {"name",
     [](const VaultItem& item) {
         // Returning a QString by value shares the item's buffer, so the caller sees the very
         // characters the item holds, zeroed or not.
         return item.name;
     }},
    {"notes",
     [](const VaultItem& item) {
         return item.notes;
     }},
    {"username",
     [](const VaultItem& item) {
         return item.login->username;
     }},
    {"password",
     [](const VaultItem& item) {
         return item.login->password;
     }},
    {"uri",
     [](const VaultItem& item) {
         return item.login->uris.first();
     }},
    {"totp",
     [](const VaultItem& item) {
         return *item.login->totp;
     }},
    {"card number",
     [](const VaultItem& item) {
         return item.card->number;
     }},
    {"card code",
     [](const VaultItem& item) {
         return item.card->code;
     }},
    {"phone",
     [](const VaultItem& item) {
         return item.identity->phone;
     }},
    {"field value",
     [](const VaultItem& item) {
         return item.fields.first().value;
     }},
    {"old password",
     [](const VaultItem& item) {
         return item.passwordHistory.first().password;
     }},
};

} // namespace

TEST(Wipe, ReleasingASharedTextLeavesTheOtherHolderItsCharacters) {
    QString text = owned("kept 7");
    const QString other = text;
    Wipe::release(text);
    EXPECT_TRUE(text.isNull());
    EXPECT_EQ(other, QStringLiteral("kept 7"));

    // toUtf8 makes a new buffer, which the next line shares, so the byte array overload is tested
    // with two holders as well.
    QByteArray bytes = other.toUtf8();
    const QByteArray otherBytes = bytes;
    Wipe::release(bytes);
    EXPECT_TRUE(bytes.isNull());
    EXPECT_EQ(otherBytes, QByteArray("kept 7"));

    // A literal's characters are static data and may lie in read-only memory, where a write would
    // crash. Release still has to leave the variable null.
    QString literal = QStringLiteral("static text is never written");
    Wipe::release(literal);
    Wipe::inPlace(QStringLiteral("nor here"));
    EXPECT_TRUE(literal.isNull());
    EXPECT_EQ(QStringLiteral("static text is never written").size(), 28);
}

TEST(Wipe, InPlaceZeroesTheWholeAllocationForEveryHolder) {
    // Twelve letters lose three at each end, leaving the six of "defghi". The removed ones can
    // remain in the buffer around them, so zeroing by size() alone would not be enough.
    QString text = owned("abcdefghijkl");
    text.reserve(64);
    text.remove(0, 3); // may leave room before the characters
    text.chop(3);
    const QString other = text;
    Wipe::inPlace(text);
    // The length survives the wipe: the other holder still has six characters, now all zero.
    EXPECT_EQ(other.size(), 6);
    EXPECT_TRUE(wholeAllocationIsZero(other));

    const QByteArray bytes = QByteArray("secret bytes").append('!');
    const QByteArray otherBytes = bytes;
    Wipe::inPlace(bytes);
    // Twelve bytes and the appended one make 13.
    EXPECT_EQ(otherBytes, QByteArray(13, '\0'));
}

TEST(Wipe, ReleasingAnObjectLeavesItEmptyAndItsCopiesWhole) {
    // The texts sit at several depths, the deepest in an object inside an array, so a release that
    // wrongly wiped nested values of the copy would show in its serialized form.
    JSONObject object = JSONValue::parseObject(R"({"a":"x","b":["y",{"c":"z"}],"d":{"e":"w"}})");
    const JSONObject copy = object;
    Wipe::release(object);
    EXPECT_TRUE(object.isEmpty());
    EXPECT_EQ(JSONValue(copy).serialized(), QByteArray(R"({"a":"x","b":["y",{"c":"z"}],"d":{"e":"w"}})"));
}

TEST(Wipe, AnItemCopyKeepsItsTextsWhenAnotherCopyGoesOrIsAssignedOver) {
    const VaultItem original = fullItem();
    {
        // The steps below run the ways an item lets go of its texts: being moved from, assigned
        // over and destroyed at the end of the scope. In each, a text that the original still
        // holds must stay unwiped.
        VaultItem copy = original;
        VaultItem moved = std::move(copy);
        // This assignment gives up texts shared with the original; the next one gives up those of
        // the temporary item, which nothing else holds.
        moved = fullItem();
        moved = original;
        EXPECT_EQ(moved, original);
    }
    EXPECT_EQ(original, fullItem());
    for (const auto& [where, text] : contentTexts)
        EXPECT_FALSE(text(original).isEmpty()) << where;
}

TEST(Wipe, AnItemsContentIsZeroedInPlaceForEveryCopyButItsIdsAndTimes) {
    const VaultItem item = fullItem();
    const VaultItem copy = item;
    // The call works on a const item and does not detach, so it reaches the buffers that the copy
    // shares.
    item.zeroContentInPlace();
    for (const auto& [where, text] : contentTexts) {
        const QString seen = text(copy);
        // Zeroing keeps the length. Without this check an emptied text would pass the next line,
        // since all_of is true for an empty range.
        EXPECT_FALSE(seen.isEmpty()) << where;
        EXPECT_TRUE(std::all_of(seen.cbegin(), seen.cend(), [](QChar c) { return c.isNull(); })) << where;
    }
    EXPECT_EQ(copy.id, QStringLiteral("item-1"));
    EXPECT_EQ(copy.folderId, QStringLiteral("folder-1"));
    EXPECT_EQ(copy.vaultId, Vault::defaultID());
    EXPECT_EQ(copy.createdAt, fullItem().createdAt);
    EXPECT_EQ(copy.updatedAt, fullItem().updatedAt);
}
