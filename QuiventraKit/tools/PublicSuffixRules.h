#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace quiventra::PublicSuffixList {

// The parsed rule table of a Public Suffix List: rule text in ASCII form to its kinds.
class Rules {
public:
    enum Flag : quint8 { normal = 1, wildcard = 2, exception = 4 };

    Rules() = default;
    explicit Rules(QByteArrayView listText);

    // The number of trailing labels (ASCII form) that make the public suffix; absent when no rule
    // applies. There is no implicit "*" rule.
    std::optional<int> publicSuffixLength(const QStringList& asciiLabels) const;

    int icannRuleCount() const { return m_icannCount; }
    int privateRuleCount() const { return m_privateCount; }
    bool isEmpty() const { return m_table.isEmpty(); }

private:
    QHash<QString, quint8> m_table;
    int m_icannCount = 0;
    int m_privateCount = 0;
};

} // namespace quiventra::PublicSuffixList
