/*
 * Reads the payload of a JSON value by kind, compares values, and turns text into the UTF-8 it is
 * stored as. The active alternative of m_value alone decides the kind. A read of another kind
 * gives nothing instead of converting, except that numberValue() takes integers as well as
 * doubles. Both serialized forms are built on write().
 */
#include "QuiventraKit/model/json/JSONValue.h"

#include "QuiventraKit/model/TextEquivalence.h"
#include "QuiventraKit/model/Wipe.h"

namespace quiventra {

JSONValue::Kind JSONValue::kind() const noexcept {
    // The numbers are the positions of the alternatives in m_value, so reordering the variant
    // means changing this switch. Kind has another order, which rules out a plain cast; index 0,
    // the monostate, falls to the default.
    switch (m_value.index()) {
    case 1:
        return Kind::Bool;
    case 2:
        return Kind::Int;
    case 3:
        return Kind::Double;
    case 4:
        return Kind::String;
    case 5:
        return Kind::Array;
    case 6:
        return Kind::Object;
    default:
        return Kind::Null;
    }
}

std::optional<QString> JSONValue::stringValue() const {
    if (const QByteArray* text = asUtf8())
        return QString::fromUtf8(*text);
    return std::nullopt;
}

std::optional<QString> JSONValue::takeString() {
    QByteArray* utf8 = std::get_if<QByteArray>(&m_value);
    if (!utf8)
        return std::nullopt;
    // The text is converted first, because the bytes are let go right after.
    QString text = QString::fromUtf8(*utf8);
    Wipe::release(*utf8);
    m_value = std::monostate();
    return text;
}

std::optional<bool> JSONValue::boolValue() const {
    if (const bool* value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<qint64> JSONValue::intValue() const {
    if (const qint64* value = std::get_if<qint64>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> JSONValue::doubleValue() const {
    if (const double* value = std::get_if<double>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> JSONValue::numberValue() const {
    // Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
    if (const qint64* value = std::get_if<qint64>(&m_value))
        return static_cast<double>(*value);
    return doubleValue();
}

std::optional<JSONArray> JSONValue::arrayValue() const {
    if (const JSONArray* array = asArray())
        return *array;
    return std::nullopt;
}

std::optional<JSONObject> JSONValue::objectValue() const {
    if (const JSONObject* object = asObject())
        return *object;
    return std::nullopt;
}

bool JSONValue::operator==(const JSONValue& other) const {
    // Equal indexes guarantee that each std::get below finds its alternative and does not throw.
    if (m_value.index() != other.m_value.index())
        return false;
    switch (kind()) {
    case Kind::Null:
        return true;
    case Kind::Bool:
        return std::get<bool>(m_value) == std::get<bool>(other.m_value);
    case Kind::Int:
        return std::get<qint64>(m_value) == std::get<qint64>(other.m_value);
    case Kind::Double:
        return std::get<double>(m_value) == std::get<double>(other.m_value);
    case Kind::String:
        return TextEquivalence::equivalentUtf8(std::get<QByteArray>(m_value),
                                               std::get<QByteArray>(other.m_value));
    case Kind::Array:
        // Elements are compared position by position through this same operator, so order matters
        // here, unlike for object members.
        return std::get<JSONArray>(m_value) == std::get<JSONArray>(other.m_value);
    case Kind::Object:
        return std::get<JSONObject>(m_value) == std::get<JSONObject>(other.m_value);
    }
    return false;
}

QByteArray JSONValue::utf8Of(QStringView text) {
    if (text.isValidUtf16())
        return text.toUtf8();
    QString repaired = text.toString();
    for (qsizetype i = 0; i < repaired.size(); ++i) {
        const QChar unit = repaired.at(i);
        // A proper pair is skipped whole; any other surrogate is replaced one unit for one, so
        // later positions hold. In D83D DE00 D83D the first two units stay and the last, with
        // nothing after it, becomes U+FFFD.
        if (unit.isHighSurrogate() && i + 1 < repaired.size() && repaired.at(i + 1).isLowSurrogate())
            ++i;
        else if (unit.isSurrogate())
            repaired[i] = QChar::ReplacementCharacter;
    }
    return repaired.toUtf8();
}

QByteArray JSONValue::serialized() const {
    QByteArray bytes;
    write(bytes);
    return bytes;
}

QString JSONValue::serializedString() const {
    return QString::fromUtf8(serialized());
}

} // namespace quiventra
