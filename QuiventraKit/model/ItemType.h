#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

namespace quiventra {

// The kind of an item. A kind this client does not know is kept with its text, unchanged.
class ItemType {
public:
    enum Case { login, note, card, identity, unknown };

    ItemType(Case value = login) : m_case(value) {}
    // Exactly "login", "note", "card" or "identity" give that kind; any other text (also the
    // empty one) is an unknown kind holding it.
    explicit ItemType(const QString& rawValue);

    Case kind() const noexcept { return m_case; }
    QString rawValue() const;
    QString displayName() const;
    QString pluralName() const;
    QString systemImage() const;

    // The four known kinds in menu order.
    static QList<ItemType> allKnown();

    // Unknown kinds compare by their text.
    bool operator==(const ItemType& other) const;

private:
    Case m_case;
    QString m_raw; // only for unknown
};

size_t qHash(const ItemType& type, size_t seed = 0);

} // namespace quiventra
