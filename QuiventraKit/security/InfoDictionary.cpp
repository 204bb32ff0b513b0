/*
 * Looks up settings in a variant map and cleans the strings read from it.
 */
#include "QuiventraKit/security/InfoDictionary.h"

namespace quiventra {
namespace {

// White space without line breaks: tabs and the space separators.
bool isBlank(QChar c) {
    // A tab is a control character, not a space separator, so it is tested by itself; a line feed
    // matches neither test and stays in the text.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

std::optional<QString> InfoDictionary::trimmedString(const QString& key) const {
    const QVariant value = infoValue(key);
    // No conversion takes place: a number is refused, and so is the invalid variant of a missing
    // key.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    if (begin == end)
        return std::nullopt;
    return text.mid(begin, end - begin);
}

const InfoDictionary& InfoDictionary::main() {
    // Built once, on the first call; the returned reference stays valid until the program ends.
    static const InfoDictionary bundle(QVariantMap{
        {QStringLiteral("CFBundleShortVersionString"), QStringLiteral(QUIVENTRA_VERSION)},
        {QStringLiteral("QuiventraKeychainAccessGroup"), QStringLiteral("com.morvanex.quiventra.shared")},
        {QStringLiteral("QuiventraPrivateKeychainAccessGroup"),
         QStringLiteral("com.morvanex.quiventra.private")},
    });
    return bundle;
}

} // namespace quiventra
