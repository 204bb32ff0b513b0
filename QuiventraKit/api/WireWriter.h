#pragma once

#include "QuiventraKit/model/json/JSONValue.h"

#include <QString>

#include <memory>

namespace quiventra {

// Builds one JSON object key by key, in the order the keys are given.
class WireWriter {
public:
    WireWriter();
    ~WireWriter();
    WireWriter(const WireWriter&) = delete;
    WireWriter& operator=(const WireWriter&) = delete;

    WireWriter& text(const QString& key, const QString& value);
    WireWriter& utf8(const QString& key, const QByteArray& value); // text already in valid UTF-8
    WireWriter& integer(const QString& key, qint64 value);
    WireWriter& flag(const QString& key, bool value);
    WireWriter& null(const QString& key);
    WireWriter& value(const QString& key, const JSONValue& value);

    JSONValue value() const;
    // Compact JSON bytes of the object.
    QByteArray bytes() const;

private:
    std::unique_ptr<JSONObject> m_object;
};

} // namespace quiventra
