#pragma once

#include "QuiventraKit/tools/OTPAuth.h"
#include "QuiventraKit/tools/TOTPCode.h"

#include <QDateTime>
#include <QString>

// Time-based one-time codes (RFC 6238 over RFC 4226) from a bare Base32 key or an otpauth link.
// Every failure is a thrown TOTPError.
namespace quiventra::TOTP {

inline constexpr int minDigits = 6;
inline constexpr int maxDigits = 8;
inline constexpr int maxPeriod = 86400;

// The key text of an item: an otpauth:// link (any letter case) or a bare Base32 secret.
OTPAuth parse(QStringView text);
OTPAuth parseOtpauth(QStringView text);

// Upper case with white space, line breaks, "-" and "=" removed, as UTF-8 bytes.
SecretBytes normalizeSecret(QStringView secret);

// The code at whole seconds since 1970 (negative times count as 0).
TOTPCode code(const OTPAuth& auth, qint64 unixTime);
// The code of a key text at a date; an invalid date throws std::invalid_argument.
TOTPCode code(QStringView text, const QDateTime& at);

// The settings as an otpauth link.
QString uri(const OTPAuth& auth);

} // namespace quiventra::TOTP
