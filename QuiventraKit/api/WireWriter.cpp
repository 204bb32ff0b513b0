/*
 * Collects key-value pairs in one JSON object and gives it out as a JSONValue or as serialized
 * bytes. Each setter returns the writer itself, so calls chain into one expression that can end in
 * value() or bytes().
 */
#include "QuiventraKit/api/WireWriter.h"

#include "QuiventraKit/model/json/JSONValue.h"

namespace quiventra {

// The object is made here and never replaced, so the other methods use m_object without a null
// check.
WireWriter::WireWriter() : m_object(std::make_unique<JSONObject>()) {}
WireWriter::~WireWriter() = default;

WireWriter& WireWriter::text(const QString& key, const QString& value) {
    m_object->set(key, JSONValue(value));
    return *this;
}

WireWriter& WireWriter::utf8(const QString& key, const QByteArray& value) {
    m_object->set(key, JSONValue::fromUtf8(value));
    return *this;
}

WireWriter& WireWriter::integer(const QString& key, qint64 value) {
    m_object->set(key, JSONValue(value));
    return *this;
}

WireWriter& WireWriter::flag(const QString& key, bool value) {
    m_object->set(key, JSONValue(value));
    return *this;
}

WireWriter& WireWriter::null(const QString& key) {
    m_object->set(key, JSONValue(nullptr));
    return *this;
}

WireWriter& WireWriter::value(const QString& key, const JSONValue& value) {
    m_object->set(key, value);
    return *this;
}

JSONValue WireWriter::value() const {
    return JSONValue(*m_object);
}

QByteArray WireWriter::bytes() const {
    return value().serialized();
}

} // namespace quiventra
