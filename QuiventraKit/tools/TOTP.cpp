// Reading authenticator keys: bare Base32 secrets and otpauth links.
#include "QuiventraKit/tools/TOTP.h"

#include "QuiventraKit/model/Wipe.h"
#include "QuiventraKit/tools/Base32.h"
#include "QuiventraKit/tools/TOTPError.h"

#include <QHash>
#include <QUrl>
#include <algorithm>
#include <limits>

namespace quiventra::TOTP {

namespace {

QStringView trimmed(QStringView text) {
    return text.trimmed();
}

// Strips only spaces and tabs, a narrower set than trimmed() removes.
QString trimmedSpacesAndTabs(QStringView text) {
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start).toString();
}

// Proves that a normalised secret decodes, else throws invalidSecret.
void checkDecodes(const SecretBytes& normalized) {
    (void)Base32::decode(normalized.view());
}

// A decimal integer with an optional sign, digits only; absent on anything else or overflow.
std::optional<qint64> decimalInteger(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // A sign alone isn't a number.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Tested before multiplying, so the sum can't overflow. The magnitude is built as a
        // positive value, which leaves the lowest qint64 out of range.
        if (value > (std::numeric_limits<qint64>::max() - (c - u'0')) / 10)
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

// The query items by lower-cased name, values percent-decoded; items without "=" are skipped and a
// later item replaces an earlier one of the same name.
QHash<QString, QString> queryItems(const QUrl& url) {
    QHash<QString, QString> items;
    if (!url.hasQuery())
        return items;
    // Split while still percent-encoded, so that "issuer=A%26B" stays one item and decodes to
    // "A&B" afterwards. A "+" isn't turned into a space.
    const QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
    for (const QByteArray& piece : query.split('&')) {
        // Only the first "=" separates, so Base32 padding stays in the value.
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0)
            continue;
        const QString name = QUrl::fromPercentEncoding(piece.first(equals)).toLower();
        items.insert(name, QUrl::fromPercentEncoding(piece.sliced(equals + 1)));
    }
    return items;
}

} // namespace

SecretBytes normalizeSecret(QStringView secret) {
    QString upper = secret.toString().toUpper();
    QString kept;
    // Reserving the full size keeps append from reallocating and leaving a partial copy of the key
    // behind.
    kept.reserve(upper.size());
    for (const QChar c : upper)
        if (!c.isSpace() && c != u'-' && c != u'=')
            kept.append(c);
    QByteArray utf8 = kept.toUtf8();
    SecretBytes result = SecretBytes::copyOf(utf8, SecretBytes::Memory::heap); // an item's text
    // The working copies are released once SecretBytes holds its own.
    Wipe::release(utf8);
    Wipe::release(kept);
    Wipe::release(upper);
    return result;
}

// Chooses the format by prefix: an otpauth link goes to parseOtpauth, anything else is taken as a
// bare secret with SHA-1, 6 digits and a period of 30. For example, "abcd efgh" becomes
// "ABCDEFGH".
OTPAuth parse(QStringView text) {
    const QStringView key = trimmed(text);
    // The size test comes first because first(10) needs ten characters.
    if (key.size() >= 10 && key.first(10).compare(u"otpauth://", Qt::CaseInsensitive) == 0)
        return parseOtpauth(key);
    SecretBytes secret = normalizeSecret(key);
    checkDecodes(secret);
    return {std::move(secret), TOTPAlgorithm::sha1, 6, 30, std::nullopt, std::nullopt};
}

// Reads the link in a fixed order, so the first problem met decides the error: form, scheme, type,
// secret, then algorithm, digits and period. Items that are absent or empty keep their defaults,
// except the secret, which is required.
OTPAuth parseOtpauth(QStringView text) {
    const QUrl url(trimmed(text).toString(), QUrl::StrictMode);
    if (!url.isValid())
        throw TOTPError(TOTPError::Code::invalidURI);
    if (url.scheme().compare(u"otpauth", Qt::CaseInsensitive) != 0)
        throw TOTPError(TOTPError::Code::invalidURI);
    if (url.host(QUrl::FullyDecoded).compare(u"totp", Qt::CaseInsensitive) != 0)
        throw TOTPError(TOTPError::Code::unsupportedType);

    QHash<QString, QString> items = queryItems(url);

    const auto secretItem = items.find(QStringLiteral("secret"));
    if (secretItem == items.end() || secretItem->isEmpty())
        throw TOTPError(TOTPError::Code::invalidSecret);
    OTPAuth auth{normalizeSecret(*secretItem), TOTPAlgorithm::sha1, 6, 30, std::nullopt, std::nullopt};
    // The decoded value in the hash is released as soon as the normalised secret exists.
    Wipe::release(*secretItem);
    checkDecodes(auth.secret);

    if (const QString algorithm = items.value(QStringLiteral("algorithm")); !algorithm.isEmpty()) {
        // Hyphens are dropped so that "sha-256" is looked up as "SHA256".
        const auto known = totpAlgorithm(algorithm.toUpper().remove(u'-'));
        if (!known)
            throw TOTPError(TOTPError::Code::unsupportedAlgorithm);
        auth.algorithm = *known;
    }
    if (const QString digits = items.value(QStringLiteral("digits")); !digits.isEmpty()) {
        const auto value = decimalInteger(digits);
        // The range is checked on the qint64 before narrowing, so a huge number fails instead of
        // wrapping.
        if (!value || *value < minDigits || *value > maxDigits)
            throw TOTPError(TOTPError::Code::invalidDigits);
        auth.digits = static_cast<int>(*value);
    }
    if (const QString period = items.value(QStringLiteral("period")); !period.isEmpty()) {
        const auto value = decimalInteger(period);
        if (!value || *value < 1 || *value > maxPeriod)
            throw TOTPError(TOTPError::Code::invalidPeriod);
        auth.period = static_cast<int>(*value);
    }

    // Decoding first lets "%3A" act as the separator colon too.
    QString label = url.path(QUrl::FullyDecoded);
    if (label.startsWith(u'/'))
        label.remove(0, 1);
    std::optional<QString> queryIssuer;
    if (const QString issuer = items.value(QStringLiteral("issuer")); !issuer.isEmpty())
        queryIssuer = issuer;

    // Splits at the first colon: "/Example:user" gives issuer "Example" and account "user". An
    // issuer item in the query wins over the prefix, and an account left empty by trimming stays
    // absent.
    if (const qsizetype colon = label.indexOf(u':'); colon >= 0) {
        const QString before = trimmedSpacesAndTabs(QStringView(label).first(colon));
        const QString after = trimmedSpacesAndTabs(QStringView(label).sliced(colon + 1));
        auth.issuer = queryIssuer ? queryIssuer : (before.isEmpty() ? std::nullopt : std::optional(before));
        if (!after.isEmpty())
            auth.account = after;
    } else {
        // Without a colon the whole label is the account, untrimmed.
        auth.issuer = queryIssuer;
        if (!label.isEmpty())
            auth.account = label;
    }
    return auth;
}

} // namespace quiventra::TOTP
