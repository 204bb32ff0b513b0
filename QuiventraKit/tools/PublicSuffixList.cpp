/*
 * Loads the suffix list resource into one shared Rules table and answers host lookups against it.
 * A host passes through DomainName::make first; its ASCII labels search the table, while the
 * answer is cut from the text labels, which line up with them one to one. A host that fails that
 * check has no domain and isn't a suffix.
 */
#include "QuiventraKit/tools/PublicSuffixList.h"

#include "QuiventraKit/platform/ResourceBundle.h"
#include "QuiventraKit/tools/DomainName.h"

#include <QFile>
#include <QStringDecoder>

namespace quiventra::PublicSuffixList {

namespace {

// The list's bytes, when the resource is there and reads as UTF-8.
std::optional<QByteArray> listText() {
    const auto path = ResourceBundle::path(u"public_suffix_list", u"dat");
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return bytes;
}

} // namespace

const Rules& rules() {
    // Built on the first call, with thread-safe initialisation by the language; a failed load is
    // kept as an empty table and not retried.
    static const Rules table = [] {
        const auto text = listText();
        return text ? Rules(*text) : Rules();
    }();
    return table;
}

int ruleCount() {
    return rules().icannRuleCount() + rules().privateRuleCount();
}
int icannRuleCount() {
    return rules().icannRuleCount();
}
int privateRuleCount() {
    return rules().privateRuleCount();
}

std::optional<QString> registrableDomain(QStringView host, const Rules& table) {
    const auto name = DomainName::make(host);
    if (!name)
        return std::nullopt;
    const auto length = table.publicSuffixLength(name->asciiLabels());
    const qsizetype count = name->labels().size();
    // A host that is itself a suffix has no label left to add.
    if (!length || *length >= count)
        return std::nullopt;
    return name->labels().sliced(count - *length - 1).join(u'.');
}

bool isPublicSuffix(QStringView host, const Rules& table) {
    const auto name = DomainName::make(host);
    if (!name)
        return false;
    const auto length = table.publicSuffixLength(name->asciiLabels());
    return length && *length == name->labels().size();
}

} // namespace quiventra::PublicSuffixList
