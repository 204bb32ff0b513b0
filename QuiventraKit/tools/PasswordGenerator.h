#pragma once

#include "QuiventraKit/tools/PassphraseOptions.h"
#include "QuiventraKit/tools/PasswordOptions.h"
#include "QuiventraKit/tools/PasswordStrength.h"

#include <QList>
#include <QString>
#include <QStringList>

// Random passwords and passphrases (every draw is libsodium's unbiased uniform random number), the
// entropy of a setting and the strength estimate of any password. No state beyond constant tables.
namespace quiventra::PasswordGenerator {

inline constexpr QLatin1StringView uppercase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
inline constexpr QLatin1StringView lowercase{"abcdefghijklmnopqrstuvwxyz"};
inline constexpr QLatin1StringView digits{"0123456789"};
inline constexpr QLatin1StringView symbols{"!@#$%^&*-_=+?"};
inline constexpr QLatin1StringView ambiguous{"Il1O0"};

// The enabled sets in the order uppercase, lowercase, digits, symbols, without the look-alike
// characters when asked.
QList<QString> characterSets(const PasswordOptions& options);

// Throws GeneratorError::noCharacterSets when no set is enabled.
QString generatePassword(const PasswordOptions& options);

// Throws GeneratorError::wordlistUnavailable unless the list holds exactly 7,776 words. The second
// form draws from the given list instead of the shipped one.
QString generatePassphrase(const PassphraseOptions& options);
QString generatePassphrase(const PassphraseOptions& options, const QStringList& words);

double entropyBits(const PasswordOptions& options);
double entropyBits(const PassphraseOptions& options);

// The strength estimate: never fails.
PasswordStrength estimateStrength(QStringView password);
int score(double bits);
QString label(int score);

} // namespace quiventra::PasswordGenerator
