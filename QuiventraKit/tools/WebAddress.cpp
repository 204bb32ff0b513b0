// Parsing saved and requested web addresses into canonical form.
#include "QuiventraKit/tools/WebAddress.h"

#include "QuiventraKit/tools/DomainName.h"
#include "QuiventraKit/tools/PublicSuffixList.h"

#include <QSet>

namespace quiventra {

namespace {

// Scheme names that never stand for a host followed by a port.
const QSet<QByteArray>& nonWebSchemes() {
    // The names are in lower case, so a lookup needs a lower-cased name.
    static const QSet<QByteArray> set = {
        "http",           "https",    "ftp",    "ws",  "wss", "file", "about", "blob",   "data",
        "javascript",     "vbscript", "mailto", "tel", "sms", "mms",  "fax",   "callto", "facetime",
        "facetime-audio", "sip",      "sips",
    };
    return set;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Dots and digits are allowed after the first letter, so "example.com" also passes as a scheme
// name; parse() has to look past the colon to tell the two apart.
bool isSchemeName(QByteArrayView bytes) {
    if (bytes.isEmpty() || !isAsciiLetter(bytes[0]))
        return false;
    for (char c : bytes.sliced(1))
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

// The length limit, 5 for ports, also keeps the later conversion to int from overflowing.
bool isDigits(QByteArrayView bytes, qsizetype maxLength) {
    if (bytes.isEmpty() || bytes.size() > maxLength)
        return false;
    for (char c : bytes)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// The index of the first "/", "?" or "#" at or after from, else the end.
qsizetype componentEnd(QByteArrayView bytes, qsizetype from) {
    for (qsizetype i = from; i < bytes.size(); ++i)
        if (bytes[i] == '/' || bytes[i] == '?' || bytes[i] == '#')
            return i;
    return bytes.size();
}

} // namespace

// Works from left to right: scheme, authority, user info, then host and port. Path, query and
// fragment are dropped, and Host::make has the last word on the host.
std::optional<WebAddress> WebAddress::parse(QStringView text) {
    const QByteArray utf8 = text.trimmed().toUtf8();
    // This view and those cut from it point into utf8, which must therefore outlive them.
    const QByteArrayView bytes(utf8);
    if (bytes.isEmpty())
        return std::nullopt;
    for (char c : bytes) {
        // Bytes of non-ASCII characters are 0x80 and above. Where char is signed they would be
        // negative and be refused as control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '\\')
            return std::nullopt;
    }

    std::optional<Scheme> scheme;
    qsizetype authorityStart = 0;
    if (const qsizetype colon = bytes.indexOf(':'); colon >= 0 && isSchemeName(bytes.first(colon))) {
        const QByteArray name = bytes.first(colon).toByteArray().toLower();
        if (bytes.sliced(colon + 1).startsWith("//")) {
            if (name == "http")
                scheme = Scheme::http;
            else if (name == "https")
                scheme = Scheme::https;
            else
                return std::nullopt;
            // Skips the colon and both slashes.
            authorityStart = colon + 3;
        } else {
            // Without "//" the colon may precede a port. "example.com:8080/login" has the
            // candidate "8080" and goes on as host and port, while "tel:12345" is refused by its
            // name although digits follow.
            const QByteArrayView candidate =
                bytes.sliced(colon + 1, componentEnd(bytes, colon + 1) - colon - 1);
            if (nonWebSchemes().contains(name) || !isDigits(candidate, 5))
                return std::nullopt;
        }
    }

    const QByteArrayView authority =
        bytes.sliced(authorityStart, componentEnd(bytes, authorityStart) - authorityStart);
    if (authority.isEmpty() || authority.contains(' '))
        return std::nullopt;

    QByteArrayView hostPart = authority;
    if (const qsizetype at = authority.lastIndexOf('@'); at >= 0) {
        if (!scheme)
            return std::nullopt;
        hostPart = authority.sliced(at + 1);
    }

    QByteArrayView hostText, portText;
    // An IPv6 host contains colons itself, so the closing bracket is found before any port:
    // "[::1]:8080" splits into "[::1]" and "8080".
    if (hostPart.startsWith('[')) {
        const qsizetype close = hostPart.indexOf(']');
        if (close < 0)
            return std::nullopt;
        hostText = hostPart.first(close + 1);
        const QByteArrayView rest = hostPart.sliced(close + 1);
        if (!rest.isEmpty()) {
            if (rest[0] != ':')
                return std::nullopt;
            portText = rest.sliced(1);
        }
    } else if (const qsizetype colon = hostPart.indexOf(':'); colon >= 0) {
        // Splits at the first colon; any further colon lands in the port text and fails the digit
        // test.
        hostText = hostPart.first(colon);
        portText = hostPart.sliced(colon + 1);
    } else {
        hostText = hostPart;
    }

    std::optional<int> port;
    if (!portText.isEmpty()) {
        if (!isDigits(portText, 5))
            return std::nullopt;
        const int value = portText.toInt();
        // Five digits reach 99999, so the range needs its own test.
        if (value > 65535)
            return std::nullopt;
        port = value;
    }

    const auto host = Host::make(QString::fromUtf8(hostText));
    if (!host)
        return std::nullopt;
    return WebAddress{scheme, host->text(), port, host->matchesHostAndPort()};
}

std::optional<QString> WebAddress::site() const {
    if (matchesHostAndPort)
        return std::nullopt;
    const auto name = DomainName::make(host);
    if (!name)
        return std::nullopt;
    const auto length = PublicSuffixList::rules().publicSuffixLength(name->asciiLabels());
    const qsizetype count = name->asciiLabels().size();
    if (!length || *length >= count)
        return std::nullopt;
    return name->asciiLabels().sliced(count - *length - 1).join(u'.');
}

} // namespace quiventra
