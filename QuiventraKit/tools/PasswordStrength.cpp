// The strength estimate of the generator: a rough entropy from the character classes used, the
// length discounted for repeats and runs, and the variety of characters.
#include "QuiventraKit/tools/PasswordGenerator.h"

#include <QChar>
#include <QSet>
#include <QString>
#include <algorithm>
#include <cmath>

namespace quiventra::PasswordGenerator {

namespace {

const QSet<QString>& commonPasswords() {
    static const QSet<QString> set = {
        QStringLiteral("password"),  QStringLiteral("123456"),     QStringLiteral("12345678"),
        QStringLiteral("123456789"), QStringLiteral("qwerty"),     QStringLiteral("abc123"),
        QStringLiteral("letmein"),   QStringLiteral("iloveyou"),   QStringLiteral("admin"),
        QStringLiteral("welcome"),   QStringLiteral("monkey"),     QStringLiteral("dragon"),
        QStringLiteral("111111"),    QStringLiteral("password1"),  QStringLiteral("qwerty123"),
        QStringLiteral("football"),  QStringLiteral("1234567890"), QStringLiteral("hunter2"),
        QStringLiteral("trustno1"),  QStringLiteral("passw0rd"),
    };
    return set;
}

bool isAsciiAlphanumeric(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

} // namespace

// A limit belongs to the higher band: exactly 28 bits already score 1.
int score(double bits) {
    if (bits < 28)
        return 0;
    if (bits < 40)
        return 1;
    if (bits < 60)
        return 2;
    if (bits < 80)
        return 3;
    return 4;
}

QString label(int score) {
    switch (score) {
    case 0:
        return QStringLiteral("Very weak");
    case 1:
        return QStringLiteral("Weak");
    case 2:
        return QStringLiteral("Fair");
    case 3:
        return QStringLiteral("Strong");
    default:
        return QStringLiteral("Very strong");
    }
}

PasswordStrength estimateStrength(QStringView password) {
    const PasswordStrength none{0, 0, label(0)};
    // Matches the whole password without regard to case, so "Password1" rates zero while
    // "password12" goes on to the estimate.
    if (password.isEmpty() || commonPasswords().contains(password.toString().toLower()))
        return none;

    // Counts scalars rather than UTF-16 units, so a character outside the BMP takes one position.
    const QList<uint> scalars = password.toUcs4();
    const qsizetype n = scalars.size();

    bool lower = false, upper = false, digit = false, asciiSymbol = false, nonAscii = false;
    for (const char32_t c : scalars) {
        const QChar::Category category = QChar::category(c);
        lower |= category == QChar::Letter_Lowercase;
        upper |= category == QChar::Letter_Uppercase || category == QChar::Letter_Titlecase;
        digit |= category == QChar::Number_DecimalDigit;
        asciiSymbol |= c <= 0x7F && !isAsciiAlphanumeric(c);
        nonAscii |= c > 0x7F;
    }
    // Sums the nominal size of each class seen. A class counts once however often it occurs, and a
    // non-ASCII lower-case letter falls in two classes: 26 + 64 = 90.
    const int pool = std::max(10, 26 * lower + 26 * upper + 10 * digit + 33 * asciiSymbol + 64 * nonAscii);

    double weight = 1;
    // A repeat or a neighbouring code point in either direction adds a quarter of a character, so
    // "abcd" weighs 1 + 3 * 0.25 = 1.75.
    for (qsizetype i = 1; i < n; ++i) {
        const qint64 step = qint64(scalars[i]) - qint64(scalars[i - 1]);
        weight += (step >= -1 && step <= 1) ? 0.25 : 1;
    }

    const qsizetype distinct = QSet<uint>(scalars.begin(), scalars.end()).size();
    // Few distinct characters cut the estimate; nine distinct ones reach the full factor at any
    // length, since 9 / 12 + 0.25 = 1. For "aaaaaaaa" the factor is 1 / 8 + 0.25 = 0.375, so the
    // bits are log2(26) * 2.75 * 0.375, about 4.8.
    const double factor =
        std::min(1.0, static_cast<double>(distinct) / static_cast<double>(std::min<qsizetype>(n, 12)) + 0.25);

    const double bits = std::log2(static_cast<double>(pool)) * weight * factor;
    // Scored before rounding, so 27.96 bits show as 28 but still score 0.
    const int s = score(bits);
    return {s, std::round(bits * 10) / 10, label(s)};
}

} // namespace quiventra::PasswordGenerator
