#pragma once

#include "QuiventraKit/model/json/JSONObject.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <concepts>
#include <cstddef>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>

namespace quiventra {

template <class T>
concept JSONInteger = std::integral<T> && !std::same_as<T, bool>;

// One JSON value. Numbers that are exactly a 64-bit integer are Int, every other number Double.
// Strings are kept as UTF-8, the form they are read and written in: most (sealed envelopes, ids,
// timestamps) are only carried from a reply to the cache file, and are converted to QString only
// where they are read as text. Parsing goes through simdjson; writing is our own compact form,
// fixed byte for byte.
//
// Spread over JSONValue.cpp (the value), JSONValueParse.cpp (parsing, through JSONValueReader),
// JSONValueSkim.cpp (reading the top level of a large document) and JSONValueWriter.cpp (the compact
// writer).
class JSONValue {
public:
    enum class Kind { Bool, Int, Double, String, Array, Object, Null };

    JSONValue() noexcept = default; // null
    JSONValue(std::nullptr_t) noexcept {}
    JSONValue(bool value) noexcept : m_value(value) {}
    // Integers beyond the int64 range (large unsigned values) become doubles, as when read.
    template <JSONInteger I> JSONValue(I value) noexcept {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(qint64)) {
            if (value > static_cast<I>(std::numeric_limits<qint64>::max())) {
                m_value = static_cast<double>(value);
                return;
            }
        }
        m_value = static_cast<qint64>(value);
    }
    JSONValue(double value) noexcept : m_value(value) {}
    // A lone surrogate, which has no UTF-8 form, becomes U+FFFD.
    JSONValue(QStringView text) : m_value(utf8Of(text)) {}
    JSONValue(const QString& text) : JSONValue(QStringView(text)) {}
    JSONValue(const char* utf8) : JSONValue(QString::fromUtf8(utf8)) {}
    JSONValue(const char16_t* text) : JSONValue(QStringView(text)) {}
    // Any other pointer would silently become a bool.
    template <class T> JSONValue(const T*) = delete;
    JSONValue(JSONArray value) : m_value(std::move(value)) {}
    JSONValue(JSONObject value) : m_value(std::move(value)) {}
    // A string given as UTF-8, shared as it is: the caller vouches that it is valid UTF-8.
    static JSONValue fromUtf8(QByteArray utf8) {
        JSONValue value;
        value.m_value = std::move(utf8);
        return value;
    }

    Kind kind() const noexcept;
    bool isNull() const noexcept { return kind() == Kind::Null; }
    bool isBool() const noexcept { return kind() == Kind::Bool; }
    bool isInt() const noexcept { return kind() == Kind::Int; }
    bool isDouble() const noexcept { return kind() == Kind::Double; }
    bool isString() const noexcept { return kind() == Kind::String; }
    bool isArray() const noexcept { return kind() == Kind::Array; }
    bool isObject() const noexcept { return kind() == Kind::Object; }

    // The payload when the value is of that kind, else nothing. A string is converted from UTF-8.
    std::optional<QString> stringValue() const;
    std::optional<bool> boolValue() const;
    std::optional<qint64> intValue() const;
    std::optional<double> doubleValue() const;
    std::optional<double> numberValue() const; // an Int or a Double, as a double
    std::optional<JSONArray> arrayValue() const;
    std::optional<JSONObject> objectValue() const;

    // Borrowed views of the payload (nullptr for another kind); valid while the value lives unchanged.
    const QByteArray* asUtf8() const noexcept { return std::get_if<QByteArray>(&m_value); }
    const JSONArray* asArray() const noexcept { return std::get_if<JSONArray>(&m_value); }
    const JSONObject* asObject() const noexcept { return std::get_if<JSONObject>(&m_value); }
    JSONArray* asArray() noexcept { return std::get_if<JSONArray>(&m_value); }
    JSONObject* asObject() noexcept { return std::get_if<JSONObject>(&m_value); }
    // For documents of decrypted text: the string as text, its UTF-8 bytes let go through
    // Wipe::release (zeroed unless another value shares them); nothing for another kind. The value
    // is null after.
    std::optional<QString> takeString();

    // Same kind and equal payload. Doubles by IEEE comparison (NaN never equal, 0.0 == -0.0),
    // strings under canonical equivalence; Int 1 and Double 1.0 differ.
    bool operator==(const JSONValue& other) const;

    // Parses UTF-8 JSON text; a top-level scalar is accepted. Throws JSONCodingError(invalidJSON).
    static JSONValue parse(QByteArrayView bytes);
    // As parse(), but strings without escapes share the buffer of `bytes` (see ByteSlices) instead
    // of being copied: for replies whose texts are carried on, never for decrypted documents.
    static JSONValue parseShared(const QByteArray& bytes);
    // Parses a document that must be an object: JSONCodingError(invalidJSON) or (notAnObject).
    static JSONObject parseObject(QByteArrayView bytes);
    // As parse(), but the members of a top-level object named in `skipped` (canonical forms) whose
    // values are objects are not read: each comes out as an empty object, for a small part of the
    // cost of reading it. Every other value, a skipped member of another kind included, reads as
    // parse() reads it, and what parse() refuses is refused alike, except a fault inside a skipped
    // object (such as a misspelt literal), which goes unnoticed.
    static JSONValue parseSkippingObjects(QByteArrayView bytes, const QStringList& skipped);

    // The compact text (no white space), as UTF-8 bytes or as text.
    QByteArray serialized() const;
    // The same bytes for a document that holds secrets: written into one buffer of their exact size,
    // never moved while it fills, so that zeroing the result (Wipe::release) leaves no copy behind.
    QByteArray serializedSecret() const;
    QString serializedString() const;
    // Appends the compact text to a growing buffer.
    void write(QByteArray& into) const;
    static void writeString(QStringView text, QByteArray& into);
    static void writeString(QByteArrayView utf8, QByteArray& into);

private:
    // The UTF-8 form of the text, with U+FFFD for each lone surrogate, as the writer has always
    // written one.
    static QByteArray utf8Of(QStringView text);

    std::variant<std::monostate, bool, qint64, double, QByteArray, JSONArray, JSONObject> m_value;
};

struct JSONObject::Entry {
    Entry(QString key, QString canonicalKey, JSONValue&& value)
        : key(std::move(key)), canonicalKey(std::move(canonicalKey)), value(std::move(value)) {}

    QString key;
    QString canonicalKey; // null when the key is already canonical, as nearly every key is
    JSONValue value;

    const QString& canonical() const noexcept { return canonicalKey.isNull() ? key : canonicalKey; }
};

} // namespace quiventra
