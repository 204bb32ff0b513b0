// Computing one-time codes (HMAC-based, RFC 4226 truncation) and writing settings back as a link.
#include "QuiventraKit/tools/TOTP.h"

#include "QuiventraKit/tools/Base32.h"
#include "QuiventraKit/tools/TOTPError.h"

#include <QUrl>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <stdexcept>

namespace quiventra::TOTP {

namespace {

// The digests are static OpenSSL objects that nobody frees. The return after the switch covers
// only values outside the enumerators.
const EVP_MD* digest(TOTPAlgorithm algorithm) {
    switch (algorithm) {
    case TOTPAlgorithm::sha1:
        return EVP_sha1();
    case TOTPAlgorithm::sha256:
        return EVP_sha256();
    case TOTPAlgorithm::sha512:
        return EVP_sha512();
    }
    return EVP_sha1();
}

// Characters left as they are in a path or query value: the unreserved ones and, in the path, the
// separators a label uses. "&", "=", "+" and "#" in values are escaped so that the link reads back.
const QByteArray pathKept = QByteArrayLiteral("!$'()*,;:@/");
const QByteArray valueKept = QByteArrayLiteral("!$'()*,;:@/?");

// Percent-encoded output is plain ASCII, so the Latin-1 conversion loses nothing.
QString encoded(const QString& text, const QByteArray& kept) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kept));
}

} // namespace

TOTPCode code(const OTPAuth& auth, qint64 unixTime) {
    // The bounds also keep the modulus below within 32 bits: ten to the eighth is the largest.
    if (auth.digits < minDigits || auth.digits > maxDigits)
        throw TOTPError(TOTPError::Code::invalidDigits);
    // A period of zero would divide by zero in the counter and the remainder below.
    if (auth.period < 1)
        throw TOTPError(TOTPError::Code::invalidPeriod);
    const SecretBytes key = Base32::decode(auth.secret.view());

    const qint64 t = unixTime < 0 ? 0 : unixTime;
    // The number of full periods since 1970: with period 30, time 59 gives 1 and time 60 gives 2.
    const quint64 counter = static_cast<quint64>(t / auth.period);
    unsigned char message[8];
    // Writes the counter with its highest byte first, whatever the machine's byte order; counter 1
    // becomes seven zero bytes and then 1.
    for (int i = 0; i < 8; ++i)
        message[i] = static_cast<unsigned char>(counter >> (56 - 8 * i));

    SecretBytes mac(EVP_MAX_MD_SIZE, SecretBytes::Memory::heap); // made for every code shown
    unsigned int macLength = 0;
    // The length check covers the reads below: the offset is at most 15, so the last byte read is
    // at index 18, inside 20 bytes.
    if (!HMAC(digest(auth.algorithm), key.data(), static_cast<int>(key.size()), message, sizeof message,
              mac.data(), &macLength) ||
        macLength < 20)
        throw std::runtime_error("HMAC failed");

    const unsigned char* m = mac.data();
    // The low four bits of the last MAC byte choose where the four-byte number starts. Masking the
    // first of those bytes with 0x7F drops the top bit, so the number stays below 2^31.
    const int offset = m[macLength - 1] & 0x0F;
    const quint32 number = (quint32(m[offset] & 0x7F) << 24) | (quint32(m[offset + 1]) << 16) |
                           (quint32(m[offset + 2]) << 8) | quint32(m[offset + 3]);
    quint32 modulus = 1;
    for (int i = 0; i < auth.digits; ++i)
        modulus *= 10;
    // Keeps the last digits and pads on the left, as leading zeros belong to the code: 1000004321
    // with 6 digits leaves 4321, shown as "004321".
    const QString digits = QString::number(number % modulus).rightJustified(auth.digits, u'0');
    // With period 30, time 59 leaves 30 - 29 = 1 second and time 60 starts again at 30.
    return {digits, auth.period, auth.period - static_cast<int>(t % auth.period)};
}

TOTPCode code(QStringView text, const QDateTime& at) {
    if (!at.isValid())
        throw std::invalid_argument("invalid date for a one-time code");
    const OTPAuth auth = parse(text);
    // Whole seconds, rounded down also before 1970.
    const qint64 ms = at.toMSecsSinceEpoch();
    // Integer division rounds toward zero, so a negative remainder needs one more off: -1500 ms
    // gives -1 - 1 = -2.
    const qint64 seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    return code(auth, seconds);
}

// The label is "issuer:account", or whichever of the two is set, or empty. The issuer is repeated
// as a query value. Algorithm, digits and period are written only when they differ from SHA1, 6
// and 30.
QString uri(const OTPAuth& auth) {
    QStringList label;
    if (auth.issuer)
        label.append(*auth.issuer);
    if (auth.account)
        label.append(*auth.account);
    QString link = QStringLiteral("otpauth://totp/") + encoded(label.join(u':'), pathKept);

    link += QStringLiteral("?secret=") + encoded(QString::fromUtf8(auth.secret.view()), valueKept);
    if (auth.issuer)
        link += QStringLiteral("&issuer=") + encoded(*auth.issuer, valueKept);
    if (auth.algorithm != TOTPAlgorithm::sha1)
        link += QStringLiteral("&algorithm=") + rawValue(auth.algorithm);
    if (auth.digits != 6)
        link += QStringLiteral("&digits=") + QString::number(auth.digits);
    if (auth.period != 30)
        link += QStringLiteral("&period=") + QString::number(auth.period);
    return link;
}

} // namespace quiventra::TOTP
