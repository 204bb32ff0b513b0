/*
 * Draws passwords from the enabled character sets and passphrases from a word list, and computes
 * the entropy of the same settings. Lengths and word counts are clamped rather than rejected, and
 * the generators and entropyBits share the clamps, so both describe the same output. Having no
 * character set, or a word list of the wrong size, ends in a GeneratorError.
 */
#include "QuiventraKit/tools/PasswordGenerator.h"

#include "QuiventraKit/crypto/Sodium.h"
#include "QuiventraKit/tools/GeneratorError.h"
#include "QuiventraKit/tools/Wordlist.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <sodium.h>

namespace quiventra::PasswordGenerator {

namespace {

// A uniform random number below upperBound (which is at least 1).
qsizetype randomBelow(qsizetype upperBound) {
    Sodium::ensureInitialized();
    return static_cast<qsizetype>(randombytes_uniform(static_cast<uint32_t>(upperBound)));
}

QString withoutAmbiguous(QLatin1StringView set, bool avoidAmbiguous) {
    QString result;
    for (QChar c : QString(set))
        if (!avoidAmbiguous || !ambiguous.contains(c))
            result.append(c);
    return result;
}

int clampedLength(const PasswordOptions& options) {
    return std::clamp(options.length, PasswordOptions::minLength, PasswordOptions::maxLength);
}

int clampedWords(const PassphraseOptions& options) {
    return std::clamp(options.words, PassphraseOptions::minWords, PassphraseOptions::maxWords);
}

// Upper-cases the first grapheme cluster, not the first UTF-16 unit, so a surrogate pair or a base
// letter with its combining mark stays whole.
QString capitalized(const QString& word) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    const qsizetype firstEnd = graphemes.toNextBoundary();
    if (firstEnd <= 0)
        return word;
    return word.first(firstEnd).toUpper() + word.sliced(firstEnd);
}

} // namespace

QList<QString> characterSets(const PasswordOptions& options) {
    QList<QString> sets;
    const std::pair<bool, QLatin1StringView> all[] = {{options.upper, uppercase},
                                                      {options.lower, lowercase},
                                                      {options.digits, digits},
                                                      {options.symbols, symbols}};
    for (const auto& [enabled, set] : all) {
        if (!enabled)
            continue;
        QString chars = withoutAmbiguous(set, options.avoidAmbiguous);
        if (!chars.isEmpty())
            sets.append(std::move(chars));
    }
    return sets;
}

QString generatePassword(const PasswordOptions& options) {
    const QList<QString> sets = characterSets(options);
    if (sets.isEmpty())
        throw GeneratorError(GeneratorError::Code::noCharacterSets);
    const QString pool = sets.join(QString());

    QString result;
    const int target = clampedLength(options);
    result.reserve(std::max<qsizetype>(target, sets.size()));
    // One draw from each set guarantees that every enabled class appears; the rest come from the
    // joined pool, where larger sets weigh more.
    for (const QString& set : sets)
        result.append(set[randomBelow(set.size())]);
    while (result.size() < target)
        result.append(pool[randomBelow(pool.size())]);
    // Fisher-Yates shuffle. Without it the first characters would follow the set order, for
    // example an upper-case letter, then a lower-case one. j may equal i, which keeps all orders
    // equally likely.
    for (qsizetype i = result.size() - 1; i >= 1; --i) {
        const qsizetype j = randomBelow(i + 1);
        if (i != j)
            std::swap(result[i], result[j]);
    }
    return result;
}

QString generatePassphrase(const PassphraseOptions& options) {
    return generatePassphrase(options, Wordlist::effLarge());
}

QString generatePassphrase(const PassphraseOptions& options, const QStringList& words) {
    // The draw below indexes by expectedCount, not by words.size(), so a shorter list would be
    // read out of bounds.
    if (words.size() != Wordlist::expectedCount)
        throw GeneratorError(GeneratorError::Code::wordlistUnavailable);
    const int count = clampedWords(options);
    QStringList chosen;
    chosen.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString& word = words[randomBelow(Wordlist::expectedCount)];
        chosen.append(options.capitalize ? capitalized(word) : word);
    }
    if (options.includeNumber) {
        const qsizetype position = randomBelow(count);
        const qsizetype digit = randomBelow(10);
        chosen[position].append(QChar(static_cast<char16_t>(u'0' + digit)));
    }
    return chosen.join(options.separator);
}

double entropyBits(const PasswordOptions& options) {
    qsizetype total = 0;
    for (const QString& set : characterSets(options))
        total += set.size();
    if (total == 0)
        return 0;
    // All four sets without the look-alike filter hold 26 + 26 + 10 + 13 = 75 characters, so
    // length 20 gives log2(75) * 20, about 124.6 bits.
    return std::log2(static_cast<double>(total)) * clampedLength(options);
}

double entropyBits(const PassphraseOptions& options) {
    const int words = clampedWords(options);
    // The factor is log2(7776), the bits of one word. The number adds the bits of its position and
    // of its digit: 3 words give about 38.8, with a number about 43.7.
    double bits = words * 12.92481250360578;
    if (options.includeNumber)
        bits += std::log2(static_cast<double>(words)) + 3.321928094887362;
    return bits;
}

} // namespace quiventra::PasswordGenerator
