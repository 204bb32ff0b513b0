#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace quiventra {

// A checked host name: labels lower-cased (and composed to NFC when the name held non-ASCII text),
// with the ASCII form of each ("xn--" + Punycode for non-ASCII labels).
class DomainName {
public:
    static std::optional<DomainName> make(QStringView text);

    const QStringList& labels() const { return m_labels; }
    const QStringList& asciiLabels() const { return m_asciiLabels; }
    QString asciiName() const { return m_asciiLabels.join(u'.'); }

    // A label of digits only, or "0x" followed by nothing or lower-case hex digits.
    static bool isNumber(QStringView label);

    bool operator==(const DomainName&) const = default;

private:
    QStringList m_labels;
    QStringList m_asciiLabels;
};

} // namespace quiventra
