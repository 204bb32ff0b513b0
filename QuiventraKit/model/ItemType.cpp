/*
 * Maps an item's kind between its document text, an enum case and the words and symbol names shown
 * for it. The constructor sorts text into a case, and the accessors switch on that case; a text it
 * does not recognise is kept in m_raw, so that rawValue can give it back unchanged. Equality and
 * qHash both treat such texts under canonical equivalence.
 */
#include "QuiventraKit/model/ItemType.h"

#include "QuiventraKit/model/TextEquivalence.h"

namespace quiventra {

// The match is exact and case-sensitive: "Login" becomes unknown with m_raw "Login", and is
// displayed as "Item".
ItemType::ItemType(const QString& rawValue) : m_case(unknown) {
    if (rawValue == u"login")
        m_case = login;
    else if (rawValue == u"note")
        m_case = note;
    else if (rawValue == u"card")
        m_case = card;
    else if (rawValue == u"identity")
        m_case = identity;
    else
        m_raw = rawValue;
}

QString ItemType::rawValue() const {
    switch (m_case) {
    case login:
        return QStringLiteral("login");
    case note:
        return QStringLiteral("note");
    case card:
        return QStringLiteral("card");
    case identity:
        return QStringLiteral("identity");
    case unknown:
        break;
    }
    return m_raw;
}

QString ItemType::displayName() const {
    switch (m_case) {
    case login:
        return QStringLiteral("Login");
    case note:
        return QStringLiteral("Secure Note");
    case card:
        return QStringLiteral("Card");
    case identity:
        return QStringLiteral("Identity");
    case unknown:
        break;
    }
    return QStringLiteral("Item");
}

QString ItemType::pluralName() const {
    switch (m_case) {
    case login:
        return QStringLiteral("Logins");
    case note:
        return QStringLiteral("Secure Notes");
    case card:
        return QStringLiteral("Cards");
    case identity:
        return QStringLiteral("Identities");
    case unknown:
        break;
    }
    return QStringLiteral("Other");
}

QString ItemType::systemImage() const {
    switch (m_case) {
    case login:
        return QStringLiteral("key.fill");
    case note:
        return QStringLiteral("note.text");
    case card:
        return QStringLiteral("creditcard.fill");
    case identity:
        return QStringLiteral("person.text.rectangle.fill");
    case unknown:
        break;
    }
    return QStringLiteral("questionmark.square.dashed");
}

QList<ItemType> ItemType::allKnown() {
    return {login, note, card, identity};
}

bool ItemType::operator==(const ItemType& other) const {
    // m_raw counts only when both sides are unknown; for a known case it stays empty.
    return m_case == other.m_case && (m_case != unknown || TextEquivalence::equivalent(m_raw, other.m_raw));
}

size_t qHash(const ItemType& type, size_t seed) {
    // Equal types must hash alike, so an unknown text is hashed in canonical form: é as one
    // character and as e plus a combining accent give the same hash.
    return qHashMulti(seed, static_cast<int>(type.kind()),
                      type.kind() == ItemType::unknown ? TextEquivalence::canonical(type.rawValue())
                                                       : QString());
}

} // namespace quiventra
