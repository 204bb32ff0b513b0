// Canonical hosts of web addresses: bracketed IPv6, strict dotted IPv4, domain names and opaque names.
#include "QuiventraKit/tools/WebAddress.h"

#include "QuiventraKit/tools/DomainName.h"

#include <arpa/inet.h>

namespace quiventra {

namespace {

// Converts to binary and back so that different spellings of one address compare equal:
// "0:0:0:0:0:0:0:1" becomes "[::1]". The character test refuses zone names such as "%eth0" and
// leaves only ASCII, so the Latin-1 conversion below is exact.
std::optional<QString> canonicalIPv6(QStringView inner) {
    if (inner.isEmpty() || inner.size() > 45)
        return std::nullopt;
    for (QChar c : inner) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F') ||
                        u == u':' || u == u'.';
        if (!ok)
            return std::nullopt;
    }
    const QByteArray ascii = inner.toLatin1();
    in6_addr address{};
    if (inet_pton(AF_INET6, ascii.constData(), &address) != 1)
        return std::nullopt;
    char text[INET6_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET6, &address, text, sizeof text))
        return std::nullopt;
    return QStringLiteral("[") + QString::fromLatin1(text) + QStringLiteral("]");
}

bool isStrictIPv4(QStringView text) {
    const auto parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (QStringView part : parts) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part[0] == u'0'))
            return false;
        int value = 0;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c.unicode() - u'0');
        }
        if (value > 255)
            return false;
    }
    return true;
}

} // namespace

bool WebAddress::Host::isForbidden(char32_t c) {
    if (c <= 0x20 || c == 0x7F)
        return true;
    switch (c) {
    case U'#':
    case U'%':
    case U'/':
    case U':':
    case U'<':
    case U'>':
    case U'?':
    case U'@':
    case U'[':
    case U'\\':
    case U']':
    case U'^':
    case U'|':
        return true;
    default:
        return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control;
    }
}

// Tries the forms from strictest to loosest: bracketed IPv6, dotted IPv4, domain name, then an
// opaque name. Text that starts with a bracket never falls through to the later forms.
std::optional<WebAddress::Host> WebAddress::Host::make(QStringView text) {
    if (text.startsWith(u'[')) {
        if (!text.endsWith(u']') || text.size() < 2)
            return std::nullopt;
        auto canonical = canonicalIPv6(text.sliced(1, text.size() - 2));
        if (!canonical)
            return std::nullopt;
        return Host(std::move(*canonical), true);
    }

    const QStringView withoutDot = text.endsWith(u'.') ? text.chopped(1) : text;
    if (isStrictIPv4(withoutDot))
        return Host(withoutDot.toString(), true);

    if (const auto name = DomainName::make(text)) {
        QString ascii = name->asciiName();
        // The dot in the suffix matters: "app.localhost" is local, "mylocalhost" is not.
        const bool local = ascii == u"localhost" || ascii.endsWith(u".localhost");
        return Host(std::move(ascii), local);
    }

    // Names that DomainName refuses are still kept if they pass the tests below. Lower case and
    // NFC make composed and decomposed accents compare equal.
    QString opaque = text.toString().toLower().normalized(QString::NormalizationForm_C);
    if (opaque.endsWith(u'.'))
        opaque.chop(1);
    // The limit counts whole code points, so a character outside the BMP counts once, not as two
    // surrogates.
    const QList<uint> scalars = opaque.toUcs4();
    if (scalars.isEmpty() || scalars.size() > 253)
        return std::nullopt;
    for (const char32_t c : scalars)
        if (isForbidden(c))
            return std::nullopt;
    // Without a dot lastIndexOf gives -1, so the slice is the whole name. An empty last label, as
    // "a.." has after one dot is cut, or a numeric one is refused.
    const QStringView last = QStringView(opaque).sliced(opaque.lastIndexOf(u'.') + 1);
    if (last.isEmpty() || DomainName::isNumber(last))
        return std::nullopt;
    return Host(std::move(opaque), false);
}

} // namespace quiventra
