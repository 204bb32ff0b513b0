/*
 * Decides whether an address has the accepted form and reduces typed codes to their bare
 * characters. The two normalising functions share one helper and return nothing for input they
 * refuse. The formatter refuses nothing, so it can run on a half-typed code.
 */
#include "QuiventraKit/engine/account/InputRules.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace quiventra::InputRules {

namespace {

// "(*ANY)" makes "." and "$" treat every Unicode line terminator as ICU's engine does.
const QString mailboxPattern = QStringLiteral("(*ANY)"
                                              "^(?=[^@]{1,64}@)"
                                              "[a-z0-9!#$%&'*+/=?^_`{|}~-]+"
                                              "(?:\\."
                                              "[a-z0-9!#$%&'*+/=?^_`{|}~-]+"
                                              ")*@(?=.{4,253}$)"
                                              "[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?"
                                              "(?:\\."
                                              "[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?"
                                              ")+$");

// Only the ASCII hyphen is dropped. A longer dash stays in the text, and a confirmation code that
// contains one is then refused.
QString withoutSpacesAndHyphens(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace() && c != u'-')
            kept.append(c);
    }
    return kept;
}

bool isASCIIDigit(QStringView character) {
    return character.size() == 1 && character[0] >= u'0' && character[0] <= u'9';
}

} // namespace

bool isPlainMailbox(const QString& address) {
    for (QChar c : address) {
        if (c.unicode() >= 0x80)
            return false;
    }
    // Compiled once, on the first call. If the pattern did not compile, every address would be
    // refused.
    static const QRegularExpression expression(mailboxPattern);
    return expression.isValid() && expression.match(address).hasMatch();
}

std::optional<QString> normalizedInviteCode(const QString& text) {
    const QString code = withoutSpacesAndHyphens(text).toUpper();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

std::optional<QString> normalizedVerificationCode(const QString& text) {
    const QString code = withoutSpacesAndHyphens(text);
    if (code.size() != 8)
        return std::nullopt;
    // The size check alone would let through letters and the digits of other scripts.
    for (QChar c : code) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return code;
}

QString formattedVerificationCode(const QString& text) {
    // Character by character: a digit carrying a combining mark is not a digit.
    QString digits;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (digits.size() < 8) {
        const qsizetype end = finder.toNextBoundary();
        // The finder returns -1 once the text is used up, which ends the loop with fewer than
        // eight digits.
        if (end < 0)
            break;
        const QStringView character = QStringView(text).mid(start, end - start);
        if (isASCIIDigit(character))
            digits.append(character);
        start = end;
    }
    // "12 34" gives "1234" and "12345" gives "1234-5". Formatting a result again leaves it
    // unchanged, because the hyphen is skipped as a non-digit.
    if (digits.size() < 5)
        return digits;
    return digits.left(4) + u'-' + digits.mid(4);
}

} // namespace quiventra::InputRules
