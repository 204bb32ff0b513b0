/*
 * Fills text, kind and list members directly from the simdjson walk, with no JSONValue in between.
 * A false from a take passes up through DocumentWalk::record to read, which then returns nothing
 * and drops the half-filled item.
 */
#include "QuiventraKit/model/ItemDocumentReader.h"

namespace quiventra::ItemDocumentReader {

using namespace JSONReading;

bool DocumentWalk::take(Value node, QStringList& into) const {
    return eachElement(node, [&](Value value) { return take(value, into.emplace_back()); });
}

bool DocumentWalk::take(Value node, QString& into) const {
    const std::optional<StringToken> token = stringToken(node);
    if (!token)
        return false;
    if (!token->hasEscapes()) {
        into = QString::fromUtf8(QByteArrayView(token->inner.data(), qsizetype(token->inner.size())));
        return true;
    }
    // Only text with escapes needs this extra buffer, and it is wiped once converted because it
    // holds document text.
    QByteArray utf8 = unescaped(m_parser, *token);
    into = QString::fromUtf8(utf8);
    Wipe::release(utf8);
    return true;
}

bool DocumentWalk::take(Value node, std::optional<QString>& into) const {
    bool isNull = false;
    if (!node.is_null().get(isNull) && isNull)
        return true; // none, as before
    return take(node, into.emplace());
}

bool DocumentWalk::take(Value node, ItemType& into) const {
    QString text;
    if (!take(node, text))
        return false;
    into = ItemType(text);
    return true;
}

} // namespace quiventra::ItemDocumentReader
