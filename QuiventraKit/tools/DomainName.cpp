/*
 * Turns host text into a DomainName by lower-casing it, composing it when it held non-ASCII text,
 * dropping one trailing dot and splitting at the dots. Each label then passes through asciiForm,
 * which checks its characters and Punycode-encodes a non-ASCII label. One bad label rejects the
 * whole name, so both label lists of a returned value have the same length and order.
 */
#include "QuiventraKit/tools/DomainName.h"

#include "QuiventraKit/tools/Punycode.h"

#include <algorithm>
#include <string>

namespace quiventra {

namespace {

constexpr qsizetype maxScalars = 1024;
constexpr qsizetype maxAsciiLength = 253;

bool isLabelAscii(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-' || c == U'_';
}

// Accepts only lower-case ASCII letters, so make must lower-case the name first. An empty label,
// as in "a..b", is refused here.
std::optional<QString> asciiForm(const QString& label) {
    if (label.isEmpty())
        return std::nullopt;
    const QList<uint> ucs4 = label.toUcs4();
    bool nonAscii = false;
    for (const char32_t c : ucs4) {
        if (c < 0x80) {
            if (!isLabelAscii(c))
                return std::nullopt;
        } else {
            if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control)
                return std::nullopt;
            nonAscii = true;
        }
    }
    if (!nonAscii)
        return label;
    const std::u32string scalars(ucs4.begin(), ucs4.end());
    const auto encoded = Punycode::encode(scalars);
    if (!encoded)
        return std::nullopt;
    return QStringLiteral("xn--") + *encoded;
}

} // namespace

bool DomainName::isNumber(QStringView label) {
    if (label.isEmpty())
        return false;
    if (std::all_of(label.begin(), label.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return true;
    if (!label.startsWith(u"0x"))
        return false;
    return std::all_of(label.begin() + 2, label.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

std::optional<DomainName> DomainName::make(QStringView text) {
    const bool hadNonAscii =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; });
    QString name = text.toString().toLower();
    if (hadNonAscii)
        name = name.normalized(QString::NormalizationForm_C);
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name.isEmpty())
        return std::nullopt;
    // UTF-16 units are counted first as a cheap test; surrogate pairs may still bring the scalar
    // count within the limit.
    if (name.size() > maxScalars && name.toUcs4().size() > maxScalars)
        return std::nullopt;

    DomainName domain;
    domain.m_labels = name.split(u'.');
    // Starts at -1 because each label adds a dot and the last has none: "a.bc" gives -1 + 2 + 3 =
    // 4.
    qsizetype total = -1;
    for (const QString& label : std::as_const(domain.m_labels)) {
        auto ascii = asciiForm(label);
        if (!ascii)
            return std::nullopt;
        total += ascii->size() + 1;
        domain.m_asciiLabels.append(std::move(*ascii));
    }
    // A numeric last label is refused, which keeps dotted IPv4 addresses out.
    if (isNumber(domain.m_asciiLabels.last()) || total > maxAsciiLength)
        return std::nullopt;
    return domain;
}

} // namespace quiventra
