// The compact writer: fixed byte for byte, so documents written here always read back the same
// and envelopes of unchanged items stay unchanged.
#include "QuiventraKit/model/json/JSONValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quiventra {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";
constexpr double two63 = 9223372036854775808.0;

void writeInt(qint64 value, QByteArray& into) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    into.append(buffer, result.ptr - buffer);
}

// Shortest round-trip digits, laid out as plain decimals for 1e-4 <= |v| < 2^63 and as
// d.ddde±XX otherwise.
void writeDouble(double value, QByteArray& into) {
    if (!std::isfinite(value)) {
        into.append("null");
        return;
    }
    if (value == std::trunc(value) && value >= -two63 && value < two63) {
        writeInt(static_cast<qint64>(value), into);
        return;
    }
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char* p = buffer;
    const char* end = result.ptr;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[24];
    int count = 0;
    while (p < end && *p != 'e') {
        if (*p != '.')
            digits[count++] = *p;
        ++p;
    }
    int exponent = 0; // of d1.d2d3... x 10^exponent
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);

    if (negative)
        into.append('-');
    const double magnitude = std::fabs(value);
    if (magnitude >= 0.0001 && magnitude < two63) {
        const int point = exponent + 1; // digits before the decimal point
        if (point <= 0) {
            into.append("0.");
            into.append(-point, '0');
            into.append(digits, count);
        } else {
            const int whole = std::min(point, count);
            into.append(digits, whole);
            if (point > count)
                into.append(point - count, '0');
            into.append('.');
            if (count > whole)
                into.append(digits + whole, count - whole);
            else
                into.append('0');
        }
        return;
    }
    into.append(digits[0]);
    if (count > 1) {
        into.append('.');
        into.append(digits + 1, count - 1);
    }
    into.append('e');
    into.append(exponent < 0 ? '-' : '+');
    const int absExponent = std::abs(exponent);
    if (absExponent < 10)
        into.append('0');
    writeInt(absExponent, into);
}

// The escape of an ASCII character that JSON text may not hold as it is: 2 bytes ("\\n") or 6
// ("\\u001f"); 0 for a character written as it is.
int escapeLength(char16_t unit) {
    if (unit == u'"' || unit == u'\\' || unit == u'\b' || unit == u'\f' || unit == u'\n' || unit == u'\r' ||
        unit == u'\t')
        return 2;
    return unit < 0x20 ? 6 : 0;
}

// Output bytes of one UTF-16 unit at p (a surrogate pair counts as one 4-byte unit).
int escapedLength(const char16_t* p, const char16_t* end) {
    const char16_t unit = *p;
    if (unit < 0x80)
        return std::max(escapeLength(unit), 1);
    if (unit < 0x800)
        return 2;
    if (QChar::isHighSurrogate(unit) && p + 1 < end && QChar::isLowSurrogate(p[1]))
        return 4;
    return 3; // the rest of the BMP, and a lone surrogate written as U+FFFD
}

char* putUtf8(char32_t scalar, char* out) {
    if (scalar < 0x800) {
        *out++ = static_cast<char>(0xC0 | (scalar >> 6));
    } else if (scalar < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (scalar >> 12));
        *out++ = static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (scalar >> 18));
        *out++ = static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (scalar & 0x3F));
    return out;
}

char* putEscaped(char16_t unit, char* out) {
    char escaped = 0;
    switch (unit) {
    case u'"':
        escaped = '"';
        break;
    case u'\\':
        escaped = '\\';
        break;
    case u'\b':
        escaped = 'b';
        break;
    case u'\f':
        escaped = 'f';
        break;
    case u'\n':
        escaped = 'n';
        break;
    case u'\r':
        escaped = 'r';
        break;
    case u'\t':
        escaped = 't';
        break;
    default: {
        const char control[6] = {'\\', 'u', '0', '0', hexDigits[unit >> 4], hexDigits[unit & 0xF]};
        return std::copy(control, control + 6, out);
    }
    }
    *out++ = '\\';
    *out++ = escaped;
    return out;
}

bool needsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

// The written length of a string, quotes included, from UTF-16 and from UTF-8.
qsizetype stringSize(QStringView text) {
    const char16_t* const end = text.utf16() + text.size();
    qsizetype length = 2;
    for (const char16_t* p = text.utf16(); p < end;) {
        const int bytes = escapedLength(p, end);
        length += bytes;
        p += bytes == 4 ? 2 : 1;
    }
    return length;
}

qsizetype stringSize(QByteArrayView utf8) {
    qsizetype length = 2 + utf8.size();
    for (const char c : utf8)
        if (needsEscape(static_cast<unsigned char>(c)))
            length += escapeLength(static_cast<unsigned char>(c)) - 1;
    return length;
}

qsizetype containerSize(qsizetype elements) {
    return 2 + std::max<qsizetype>(0, elements - 1); // brackets and commas
}

qsizetype serializedSize(const JSONValue& value) {
    switch (value.kind()) {
    case JSONValue::Kind::Null:
        return 4;
    case JSONValue::Kind::Bool:
        return *value.boolValue() ? 4 : 5;
    case JSONValue::Kind::Int: {
        char buffer[24];
        return std::to_chars(buffer, buffer + sizeof buffer, *value.intValue()).ptr - buffer;
    }
    case JSONValue::Kind::Double: {
        QByteArray digits;
        writeDouble(*value.doubleValue(), digits);
        return digits.size();
    }
    case JSONValue::Kind::String:
        return stringSize(QByteArrayView(*value.asUtf8()));
    case JSONValue::Kind::Array: {
        const JSONArray& array = *value.asArray();
        qsizetype size = containerSize(array.size());
        for (const JSONValue& element : array)
            size += serializedSize(element);
        return size;
    }
    case JSONValue::Kind::Object: {
        const JSONObject& object = *value.asObject();
        qsizetype size = containerSize(object.count());
        for (const JSONObject::Entry& entry : object)
            size += stringSize(QStringView(entry.key)) + 1 + serializedSize(entry.value);
        return size;
    }
    }
    return 0;
}

} // namespace

QByteArray JSONValue::serializedSecret() const {
    QByteArray bytes;
    bytes.reserve(serializedSize(*this));
    write(bytes);
    return bytes;
}

// Escapes the UTF-8 form byte by byte: only '"', '\\' and bytes below 0x20 are escaped. Every
// byte of a multi-byte sequence is >= 0x80 and goes out unchanged, so encoding straight from
// UTF-16 gives the same bytes without building the UTF-8 copy first. The output length is
// counted first so the text is written through a pointer into space grown once.
void JSONValue::writeString(QStringView text, QByteArray& into) {
    const char16_t* begin = text.utf16();
    const char16_t* end = begin + text.size();
    const qsizetype length = stringSize(text);
    const qsizetype start = into.size();
    into.resize(start + length);
    char* out = into.data() + start;
    *out++ = '"';
    for (const char16_t* p = begin; p < end;) {
        const char16_t unit = *p++;
        if (unit >= 0x80) {
            char32_t scalar = unit;
            if (QChar::isHighSurrogate(unit) && p < end && QChar::isLowSurrogate(*p))
                scalar = QChar::surrogateToUcs4(unit, *p++);
            else if (QChar::isSurrogate(unit))
                scalar = 0xFFFD; // a lone surrogate has no UTF-8 form
            out = putUtf8(scalar, out);
        } else if (escapeLength(unit) == 0) {
            *out++ = static_cast<char>(unit);
        } else {
            out = putEscaped(unit, out);
        }
    }
    *out = '"';
}

// The same bytes from text already in UTF-8; text that needs no escape (a sealed envelope, an id)
// is copied whole.
void JSONValue::writeString(QByteArrayView utf8, QByteArray& into) {
    const qsizetype length = stringSize(utf8);
    const qsizetype start = into.size();
    into.resize(start + length);
    char* out = into.data() + start;
    *out++ = '"';
    if (length == 2 + utf8.size()) {
        out = std::copy(utf8.begin(), utf8.end(), out);
    } else {
        for (const char c : utf8) {
            if (needsEscape(static_cast<unsigned char>(c)))
                out = putEscaped(static_cast<unsigned char>(c), out);
            else
                *out++ = c;
        }
    }
    *out = '"';
}

void JSONValue::write(QByteArray& into) const {
    switch (kind()) {
    case Kind::Null:
        into.append("null", 4);
        break;
    case Kind::Bool:
        if (std::get<bool>(m_value))
            into.append("true", 4);
        else
            into.append("false", 5);
        break;
    case Kind::Int:
        writeInt(std::get<qint64>(m_value), into);
        break;
    case Kind::Double:
        writeDouble(std::get<double>(m_value), into);
        break;
    case Kind::String:
        writeString(QByteArrayView(std::get<QByteArray>(m_value)), into);
        break;
    case Kind::Array: {
        into.append('[');
        bool first = true;
        for (const JSONValue& element : std::get<JSONArray>(m_value)) {
            if (!first)
                into.append(',');
            first = false;
            element.write(into);
        }
        into.append(']');
        break;
    }
    case Kind::Object: {
        into.append('{');
        bool first = true;
        for (const JSONObject::Entry& entry : std::get<JSONObject>(m_value)) {
            if (!first)
                into.append(',');
            first = false;
            writeString(entry.key, into);
            into.append(':');
            entry.value.write(into);
        }
        into.append('}');
        break;
    }
    }
}

} // namespace quiventra
