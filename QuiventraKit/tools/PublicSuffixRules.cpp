/*
 * Parses suffix list text into a hash from rule name to flag bits, and finds the suffix length of
 * a host by looking up its trailing label runs. The constructor strips "!" and "*." from a rule
 * and keeps them as flags, so publicSuffixLength has to test the wildcard bit on the parent of the
 * run it examines.
 */
#include "QuiventraKit/tools/PublicSuffixRules.h"

#include "QuiventraKit/tools/DomainName.h"

namespace quiventra::PublicSuffixList {

Rules::Rules(QByteArrayView listText) {
    bool privateSection = false;
    qsizetype start = 0;
    while (start < listText.size()) {
        qsizetype end = listText.indexOf('\n', start);
        if (end < 0)
            end = listText.size();
        const QByteArrayView line = listText.sliced(start, end - start);
        start = end + 1;

        // A rule ends at the first space, tab or carriage return, so CRLF text parses too.
        qsizetype tokenEnd = 0;
        while (tokenEnd < line.size() && line[tokenEnd] != ' ' && line[tokenEnd] != '\t' &&
               line[tokenEnd] != '\r')
            ++tokenEnd;
        QByteArrayView token = line.first(tokenEnd);
        if (token.isEmpty())
            continue;
        if (token.startsWith("//")) {
            if (line.startsWith("// ===BEGIN PRIVATE DOMAINS==="))
                privateSection = true;
            else if (line.startsWith("// ===BEGIN ICANN DOMAINS==="))
                privateSection = false;
            continue;
        }

        quint8 flag = normal;
        if (token.startsWith('!')) {
            flag = exception;
            token = token.sliced(1);
        } else if (token.startsWith("*.")) {
            flag = wildcard;
            token = token.sliced(2);
        }
        const auto name = DomainName::make(QString::fromUtf8(token));
        if (!name)
            continue;
        // Bits are combined because "ck" and "*.ck" share the key "ck"; the counts rise per
        // accepted line, repeats included.
        m_table[name->asciiName()] |= flag;
        ++(privateSection ? m_privateCount : m_icannCount);
    }
}

std::optional<int> Rules::publicSuffixLength(const QStringList& asciiLabels) const {
    const qsizetype n = asciiLabels.size();
    if (n == 0 || m_table.isEmpty())
        return std::nullopt;

    // suffixes[i] holds labels i..n-1 joined, built once from the end.
    QStringList suffixes(n);
    suffixes[n - 1] = asciiLabels[n - 1];
    for (qsizetype i = n - 2; i >= 0; --i)
        suffixes[i] = asciiLabels[i] + u'.' + suffixes[i + 1];

    std::optional<int> match;
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 bits = m_table.value(suffixes[i], 0);
        const int count = static_cast<int>(n - i);
        if (bits & exception)
            return count - 1;
        if (match)
            continue;
        if ((bits & normal) || (i + 1 < n && (m_table.value(suffixes[i + 1], 0) & wildcard)))
            match = count;
    }
    return match;
}

} // namespace quiventra::PublicSuffixList
