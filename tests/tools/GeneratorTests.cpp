/*
 * Checks the password and passphrase generators, their entropy figures and the word list reader.
 * Generated output is random, so the tests repeat many draws and check properties such as size,
 * membership and class counts instead of fixed text. Most passphrase tests pass in a synthetic
 * word list whose words all have one width, which lets them take a phrase apart again; the final
 * test uses the shipped list. Expected errors go through one helper that turns the exception into
 * its code.
 */
#include "QuiventraKit/tools/GeneratorError.h"
#include "QuiventraKit/tools/PasswordGenerator.h"
#include "QuiventraKit/tools/Wordlist.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quiventra;
namespace PG = quiventra::PasswordGenerator;

namespace {

// Turns on all four kinds of character; the last field drops the look-alikes.
PasswordOptions allClasses(int length, bool avoidAmbiguous = false) {
    return {length, true, true, true, true, avoidAmbiguous};
}

// Words of one fixed width ("w0000" ... "w7775"), so a passphrase's shape can be read back.
QStringList syntheticWords(int count = Wordlist::expectedCount) {
    QStringList words;
    // Padding to four digits keeps every word five characters wide for counts up to 10000, which
    // the size checks below rely on.
    for (int i = 0; i < count; ++i)
        words.append(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')));
    return words;
}

// Runs the call and gives back the code of the GeneratorError it throws; other exceptions pass
// through to the test. The value returned without a throw may equal a real code, so ADD_FAILURE is
// what makes that case fail.
GeneratorError::Code generatorFailure(const std::function<void()>& run) {
    try {
        run();
    } catch (const GeneratorError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no GeneratorError thrown";
    return {};
}

} // namespace

TEST(PasswordGenerator, LengthIsClampedForPasswordsAndEntropyAlike) {
    // Lengths are held to 8 through 128, so 4 becomes 8 and 500 becomes 128.
    const struct { int asked, used; } cases[] = {{4, 8}, {8, 8}, {20, 20}, {128, 128}, {500, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(PG::generatePassword(allClasses(c.asked)).size(), c.used);
        // The four sets hold 26 + 26 + 10 + 13 = 75 characters, so a length of 20 gives 20 *
        // log2(75), about 124.6 bits. The entropy must use the clamped length, not the one asked
        // for.
        EXPECT_DOUBLE_EQ(PG::entropyBits(allClasses(c.asked)), std::log2(75.0) * c.used);
    }
}

TEST(PasswordGenerator, CharacterSetsFollowTheOptionsAndDropLookAlikes) {
    const auto sizes = [](const PasswordOptions& options) {
        QList<qsizetype> result;
        for (const QString& set : PG::characterSets(options))
            result.append(set.size());
        return result;
    };
    EXPECT_EQ(sizes(allClasses(8)), (QList<qsizetype>{26, 26, 10, 13}));
    EXPECT_EQ(sizes(allClasses(8, true)), (QList<qsizetype>{24, 25, 8, 13}));
    EXPECT_EQ(PG::characterSets({8, false, false, true, false, true}),
              QList<QString>{QStringLiteral("23456789")});
    for (const QString& set : PG::characterSets(allClasses(8, true)))
        for (QChar c : QStringLiteral("Il1O0"))
            EXPECT_FALSE(set.contains(c)) << set.toStdString();
}

TEST(PasswordGenerator, PasswordsDrawOnlyFromTheEnabledSetsAndHoldOneOfEach) {
    const PasswordOptions digitsOnly{64, false, false, true, false, true};
    // Eight digits remain, 2 to 9, and log2(8) is 3 bits for each character.
    EXPECT_DOUBLE_EQ(PG::entropyBits(digitsOnly), 3.0 * 64);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[2-9]{64}$"))
                        .match(PG::generatePassword(digitsOnly))
                        .hasMatch());

    // Over many short passwords every class shows up in every position: one of each is drawn
    // first, so a missing shuffle would leave the first position always upper case.
    const QList<QString> sets = PG::characterSets(allClasses(8, true));
    QSet<int> classesAtFirstPosition;
    // With an even shuffle a class lands first at least once in eight tries, since one of the
    // eight characters is surely its own. Missing it in all 400 passwords has a chance of at most
    // (7/8)^400, about 6e-24, so the check below does not fail by luck.
    for (int i = 0; i < 400; ++i) {
        const QString password = PG::generatePassword(allClasses(8, true));
        // Fatal on a mismatch, because password[0] below needs a character to read.
        ASSERT_EQ(password.size(), 8);
        for (qsizetype s = 0; s < sets.size(); ++s) {
            EXPECT_TRUE(std::any_of(password.begin(), password.end(), [&](QChar c) {
                return sets[s].contains(c);
            })) << password.toStdString();
            if (sets[s].contains(password[0]))
                classesAtFirstPosition.insert(int(s));
        }
        for (QChar c : QStringLiteral("Il1O0"))
            EXPECT_FALSE(password.contains(c));
    }
    EXPECT_EQ(classesAtFirstPosition.size(), 4);
}

TEST(PasswordGenerator, NoCharacterSetFailsWithItsTextAndHasNoEntropy) {
    const PasswordOptions none{20, false, false, false, false, true};
    EXPECT_EQ(generatorFailure([&] { PG::generatePassword(none); }), GeneratorError::Code::noCharacterSets);
    EXPECT_EQ(GeneratorError(GeneratorError::Code::noCharacterSets).errorDescription(),
              QStringLiteral("Turn on at least one kind of character."));
    // The entropy of the same options is plain zero; only generating throws.
    EXPECT_EQ(PG::entropyBits(none), 0);
}

TEST(PasswordGenerator, PassphrasesHaveTheClampedWordCountAndSeparator) {
    const QStringList words = syntheticWords();
    // Word counts are held to 3 through 12.
    const struct { int asked, used; } cases[] = {{1, 3}, {5, 5}, {40, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        // Neither separator character occurs in a synthetic word, so splitting yields exactly the
        // drawn words.
        const QString phrase = PG::generatePassphrase({c.asked, QStringLiteral("-+"), false, false}, words);
        const QStringList parts = phrase.split(QStringLiteral("-+"));
        EXPECT_EQ(parts.size(), c.used);
        for (const QString& part : parts)
            EXPECT_TRUE(words.contains(part)) << part.toStdString();
    }
    // An empty separator joins the words directly: four words of five characters make 20.
    EXPECT_EQ(PG::generatePassphrase({4, QString(), false, false}, words).size(), 4 * 5);
}

TEST(PasswordGenerator, CapitalisationAndTheNumberChangeOnlyWhatTheyShould) {
    const QStringList words = syntheticWords();
    for (int i = 0; i < 100; ++i) {
        const QStringList parts =
            PG::generatePassphrase({6, QStringLiteral(" "), true, true}, words).split(u' ');
        ASSERT_EQ(parts.size(), 6);
        int withDigit = 0;
        for (const QString& part : parts) {
            EXPECT_TRUE(part.startsWith(u'W')) << part.toStdString();
            // Undoes the changes and looks the word up again: "W00427" is six characters, so its
            // last digit is the added number, and "w0042" must be in the list. Exactly one word of
            // each phrase may carry such a digit.
            QString word = QStringLiteral("w") + part.sliced(1);
            if (part.size() == 6) {
                ++withDigit;
                EXPECT_TRUE(part[5].isDigit());
                word.chop(1);
            }
            EXPECT_TRUE(words.contains(word)) << part.toStdString();
        }
        EXPECT_EQ(withDigit, 1);
    }
}

TEST(PasswordGenerator, PassphraseEntropy) {
    // Five words from 7776 give 5 * log2(7776), or 64.6241 bits. The number adds log2(10 * 5),
    // about 5.6439, for ten digits in five possible places, which makes 70.2679; capitals add
    // nothing, as every word gets one. The last case asks for one word and is counted as three.
    EXPECT_NEAR(PG::entropyBits(PassphraseOptions{5, QStringLiteral("-"), false, false}), 64.6241, 5e-5);
    EXPECT_NEAR(PG::entropyBits(PassphraseOptions{5, QStringLiteral("-"), true, true}), 70.2679, 5e-5);
    EXPECT_DOUBLE_EQ(PG::entropyBits(PassphraseOptions{1, QString(), false, false}), 3 * 12.92481250360578);
}

TEST(PasswordGenerator, AWordListOfAnyOtherLengthIsUnavailable) {
    // An empty list and the two neighbours of 7776: even one word too many is refused.
    for (int count : {0, 7775, 7777}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(generatorFailure([&] {
                      PG::generatePassphrase({5, "-", false, false}, syntheticWords(count));
                  }),
                  GeneratorError::Code::wordlistUnavailable);
    }
    EXPECT_EQ(GeneratorError(GeneratorError::Code::wordlistUnavailable).errorDescription(),
              QStringLiteral("The word list could not be loaded."));
}

TEST(Wordlist, TakesTheLastTabPieceOfEveryNonEmptyLine) {
    // Line feeds, CRLF, U+2028, U+0085 and the form feed all end a line here. A trailing tab
    // leaves an empty piece that is passed over, so "x\t\ty\t" gives "y", and a line of tabs gives
    // nothing. Spaces around a word are kept.
    const QString text =
        QStringLiteral("11111\tabacus\r\n11112\tabdomen\n\n\t\t\nbare\u2028x\t\ty\t\u0085 spaced \fend");
    EXPECT_EQ(Wordlist::parse(text), (QStringList{"abacus", "abdomen", "bare", "y",
                                                  QStringLiteral(" spaced "), QStringLiteral("end")}));
}

TEST(Wordlist, AMissingOrUndecodableFileGivesNoWords) {
    QTemporaryDir dir;
    EXPECT_TRUE(Wordlist::load(dir.filePath("missing.txt")).isEmpty());
    QFile bad(dir.filePath("bad.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The bytes FF FE are not valid UTF-8. They spoil the whole file, so even the good first line
    // must not come through.
    bad.write("11111\tabacus\n11112\t\xff\xfe\n");
    bad.close();
    EXPECT_TRUE(Wordlist::load(bad.fileName()).isEmpty());
}

TEST(Wordlist, TheShippedListIsFoundAndMakesPassphrases) {
    const QStringList& words = Wordlist::effLarge();
    ASSERT_EQ(words.size(), Wordlist::expectedCount);
    EXPECT_EQ(words.first(), QStringLiteral("abacus"));
    // No list is passed, so the generator has to find its words by itself, and they must be those
    // of effLarge().
    const QStringList parts = PG::generatePassphrase({4, QStringLiteral("."), false, false}).split(u'.');
    EXPECT_EQ(parts.size(), 4);
    for (const QString& part : parts)
        EXPECT_TRUE(words.contains(part));
}
