/*
 * Turns a document's bytes into a name and its remaining keys, and back again with the name set
 * first.
 */
#include "QuiventraKit/model/NamedDocument.h"

#include "QuiventraKit/model/DocumentFields.h"

namespace quiventra::NamedDocument {

Contents read(QByteArrayView plaintext) {
    JSONObject json = JSONValue::parseObject(plaintext);
    Contents contents;
    contents.name = DocumentFields::takeString(json, QStringLiteral("name"));
    // The name has to be taken before this move, which gives the object's contents away.
    contents.extras = std::move(json);
    return contents;
}

QByteArray write(const QString& name, const JSONObject& extras) {
    JSONObject json{{QStringLiteral("name"), name}};
    DocumentFields::appendExtras(json, extras);
    return JSONValue(json).serialized();
}

} // namespace quiventra::NamedDocument
