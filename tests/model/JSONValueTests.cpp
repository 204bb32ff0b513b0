/*
 * Exercises JSONValue in both directions: parsing text into typed values and writing them as
 * compact text. Most tests push a table of inputs through parse() and serialized() and compare
 * exact bytes, so number format, escapes and key order are all fixed here. Refused input is seen
 * as a JSONCodingError, whose code the tests compare. Others cover reading at the edge of a memory
 * page, strings that share the input's buffer, and the separate writer for secrets, which must
 * agree with the ordinary one byte for byte.
 */
#include "QuiventraKit/model/json/JSONCodingError.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sys/mman.h>
#include <unistd.h>

using namespace quiventra;

namespace {

QByteArray bytes(const char* text) {
    return QByteArray(text);
}

// Gives the error code, or nothing when the input parses. Other exception types are not caught and
// fail the test.
std::optional<JSONCodingError::Code> parseFailure(QByteArrayView input) {
    try {
        JSONValue::parse(input);
        return std::nullopt;
    } catch (const JSONCodingError& error) {
        return error.code();
    }
}

} // namespace

TEST(JSONValue, ParsedObjectsAreWrittenCompactWithSortedKeys) {
    const JSONValue value = JSONValue::parse(" { \"b\" : 1 ,\n \"a\" : true } ");
    EXPECT_EQ(value.serialized(), bytes("{\"a\":true,\"b\":1}"));
    // Counts the bytes of {"a":true,"b":1}, so neither a trailing newline nor a terminator is part
    // of the result.
    EXPECT_EQ(value.serialized().size(), 16);

    // Sorted by scalar value at every level: upper case before lower case, U+FFFD before U+1F600
    // (UTF-16 code-unit order would put the surrogate pair first).
    const JSONValue nested = JSONValue::parse(
        "{\"z\":[{\"b\":{},\"B\":[]}],\"\xF0\x9F\x98\x80\":1,\"\xEF\xBF\xBD\":2,\"a\":null}");
    EXPECT_EQ(nested.serialized(),
              bytes("{\"a\":null,\"z\":[{\"B\":[],\"b\":{}}],\"\xEF\xBF\xBD\":2,\"\xF0\x9F\x98\x80\":1}"));
}

// The kind is that of the top-level value. For input in brackets it is Array, and only the written
// text tells what became of the number inside.
struct NumberCase {
    const char* input;
    JSONValue::Kind kind;
    const char* written;
};

TEST(JSONValue, NumbersBecomeIntegersWhenExactAndAreWrittenInTheirShortestForm) {
    // A number with an integral value in the signed 64-bit range becomes an Int however it is
    // spelled, so 3.0 and 1e3 give 3 and 1000. 9223372036854775807 is the last that fits; one more
    // turns into a Double and is written as 9.223372036854776e+18. Small values switch to an
    // exponent between 0.0001 and 0.00001, and the exponent has at least two digits.
    const NumberCase cases[] = {
        {"3.0", JSONValue::Kind::Int, "3"},
        {"1e3", JSONValue::Kind::Int, "1000"},
        {"-0", JSONValue::Kind::Int, "0"},
        {"-0.0", JSONValue::Kind::Int, "0"},
        {"9223372036854775807", JSONValue::Kind::Int, "9223372036854775807"},
        {"-9223372036854775808", JSONValue::Kind::Int, "-9223372036854775808"},
        {"9223372036854775808", JSONValue::Kind::Double, "9.223372036854776e+18"},
        {"12345678901234567890", JSONValue::Kind::Double, "1.2345678901234567e+19"},
        {"100000000000000000000", JSONValue::Kind::Double, "1e+20"},
        {"[-123456789012345678901234]", JSONValue::Kind::Array, "[-1.2345678901234569e+23]"},
        {"0.5", JSONValue::Kind::Double, "0.5"},
        {"1.5", JSONValue::Kind::Double, "1.5"},
        {"-123.456", JSONValue::Kind::Double, "-123.456"},
        {"0.0001", JSONValue::Kind::Double, "0.0001"},
        {"0.00012", JSONValue::Kind::Double, "0.00012"},
        {"0.00001", JSONValue::Kind::Double, "1e-05"},
        {"2.5e-7", JSONValue::Kind::Double, "2.5e-07"},
        {"-1e300", JSONValue::Kind::Double, "-1e+300"},
        {"4503599627370495.5", JSONValue::Kind::Double, "4503599627370495.5"},
        {"0.1", JSONValue::Kind::Double, "0.1"},
        // More digits than a double holds, and an exponent too long for 64 bits.
        {"-0.512345678901234501236980", JSONValue::Kind::Double, "-0.5123456789012345"},
        {"[1e-92233720368547075809]", JSONValue::Kind::Array, "[0]"},
        // An integer beyond 64 bits leaves the exact integers beside it as they are.
        {"[1234567890123456789,100000000000000000000]", JSONValue::Kind::Array,
         "[1234567890123456789,1e+20]"},
    };
    for (const NumberCase& c : cases) {
        const JSONValue value = JSONValue::parse(c.input);
        EXPECT_EQ(value.kind(), c.kind) << c.input;
        EXPECT_EQ(value.serialized(), bytes(c.written)) << c.input;
    }
}

TEST(JSONValue, DoublesThatAreNotFiniteOrAreIntegralAreWrittenAsNullOrIntegers) {
    // JSON has no spelling for NaN or infinity, so these become null. Integral doubles such as
    // 1e18 are written in full without a point, down to -9223372036854775808, while the largest
    // double lies far beyond that range and keeps its exponent.
    const std::pair<double, const char*> cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {-0.0, "0"},
        {2.0, "2"},
        {1e18, "1000000000000000000"},
        {-9223372036854775808.0, "-9223372036854775808"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    for (const auto& [value, written] : cases)
        EXPECT_EQ(JSONValue(value).serialized(), bytes(written)) << value;
}

TEST(JSONValue, EveryFiniteDoubleReadsBackExactly) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(20240101);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns, not random numbers in a range, spread the values over the whole
        // span of exponents, tiny and huge ones included.
        const quint64 bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // Patterns for NaN and infinity are skipped, since they are written as null and leave no
        // number to read back.
        if (!std::isfinite(value))
            continue;
        const QByteArray text = JSONValue(value).serialized();
        // Goes through numberValue() because an integral double may read back as an Int, and that
        // accessor accepts both kinds.
        const auto back = JSONValue::parse(text).numberValue();
        ASSERT_TRUE(back.has_value()) << text.constData();
        // Either zero is expected as 0.0, since -0.0 is written as 0.
        EXPECT_EQ(*back, value == 0 ? 0.0 : value) << text.constData();
    }
}

TEST(JSONValue, StringsAreEscapedByteWise) {
    // The zero character is added as a QChar to become part of the text. In the output, the slash,
    // 0x7F and é stay as they are, while characters below 0x20 are escaped, by a short form such
    // as \t where JSON has one.
    const QString text = QStringLiteral("/\x7f") + QChar(0) + QStringLiteral("\x1f\t\u00e9");
    EXPECT_EQ(JSONValue(text).serialized(), QByteArray("\"/\x7f\\u0000\\u001f\\t\xC3\xA9\""));

    const QString rest = QStringLiteral("\"\\\b\f\n\r\x0b\u2028\U0001F600");
    EXPECT_EQ(JSONValue(rest).serialized(),
              QByteArray("\"\\\"\\\\\\b\\f\\n\\r\\u000b\xE2\x80\xA8\xF0\x9F\x98\x80\""));

    // Escapes in the input are read; the text is written back in the same fixed form.
    const JSONValue parsed = JSONValue::parse(R"("\u00e9\/\u000B\ud83d\ude00")");
    EXPECT_EQ(parsed.stringValue(), QStringLiteral("\u00e9/\x0b\U0001F600"));
    EXPECT_EQ(parsed.serializedString(), QStringLiteral("\"\u00e9/\\u000b\U0001F600\""));
}

TEST(JSONValue, TopLevelScalarsParseAndBrokenTextFails) {
    EXPECT_EQ(JSONValue::parse("42"), JSONValue(42));
    EXPECT_EQ(JSONValue::parse("\"x\""), JSONValue("x"));
    EXPECT_TRUE(JSONValue::parse(" null ").isNull());
    EXPECT_EQ(JSONValue::parse("true").boolValue(), true);

    // Besides broken syntax, this covers a byte that is not UTF-8, a lone surrogate escape, a
    // second value after the first, and 1e400, which is refused because it exceeds the range of a
    // double and is not turned into infinity.
    for (const char* input :
         {"", " ", "{\"a\":", "[1,2]x", "tru", "{a:1}", "[1,]", "01", "\"\xff\"", "'a'", "[\"a\"b]",
          "{\"a\" 1}", "[1 2]", "{\"a\":1,}", "[1e400]", "\"\\ud800\"", "1 2"})
        EXPECT_EQ(parseFailure(input), JSONCodingError::Code::invalidJSON) << input;

    // Nesting far beyond any document is refused, not recursed into.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_EQ(parseFailure(deep), JSONCodingError::Code::invalidJSON);
}

// The reader may let the parser read past the end of the text within its last page. A text ending
// just before an unreadable page, followed by bytes that would change its meaning if read, parses
// exactly as a copy of it does.
TEST(JSONValue, TextsEndingJustBeforeAnUnreadablePageParseAsTheirCopies) {
    // The protection works on whole pages, so the size is asked from the system and not assumed.
    const long pageSize = sysconf(_SC_PAGESIZE);
    char* pages = static_cast<char*>(
        mmap(nullptr, 2 * size_t(pageSize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    // Any access to the second page now faults, so a read that crosses the boundary ends the test
    // run instead of going unnoticed.
    ASSERT_EQ(mprotect(pages + pageSize, size_t(pageSize), PROT_NONE), 0);
    char* const pageEnd = pages + pageSize;

    // Reduces a parse to comparable bytes. The bare word error cannot be mistaken for a written
    // value, because a string would have quotes around it.
    const auto outcome = [](QByteArrayView text) {
        try {
            return JSONValue::parse(text).serialized();
        } catch (const JSONCodingError&) {
            return QByteArray("error");
        }
    };
    for (const char* document :
         {"{\"b\":[1,2.5,\"x\"],\"a\":null}", "123", "\"text\"", "[1,2", "tru", "{\"a\":\"b"}) {
        const QByteArray text(document);
        // The gap is the number of junk bytes between the text and the unreadable page. At 0 the
        // last byte of the text is the last readable one; with gap 3, the text 123 starts six
        // bytes before the boundary.
        for (qsizetype gap = 0; gap <= 160; ++gap) {
            // Each of these could alter a text if it were read as part of it: 1 would turn 123
            // into 1231, ] would complete [1,2 and a quote would close an open string.
            for (const char junk : {'"', '1', ']', '\\'}) {
                // Refills the whole page, which also wipes the text left by the previous round.
                std::memset(pages, junk, size_t(pageSize));
                char* const start = pageEnd - gap - text.size();
                std::memcpy(start, text.constData(), size_t(text.size()));
                EXPECT_EQ(outcome(QByteArrayView(start, text.size())), outcome(text))
                    << document << " gap " << gap << " junk " << junk;
            }
        }
    }
    munmap(pages, 2 * size_t(pageSize));
}

// Keys repeat from object to object; more distinct keys than any small cache holds, nested objects
// between, and two spellings of one key in a row all read as the text says.
TEST(JSONValue, ManyRowsOfRepeatingKeysReadAsTheirText) {
    QByteArray text = "[";
    JSONArray expected;
    for (int row = 0; row < 300; ++row) {
        // 97 distinct keys over 300 rows, so each comes back about three times. Row 299 gets key8,
        // since 299 - 3 * 97 = 8.
        const QString key = QStringLiteral("key%1").arg(row % 97);
        // Each arg() call fills the lowest marker still present, at all its places, so %2 puts the
        // row number in several spots. The two spellings of the café key swap places between even
        // and odd rows.
        text += QStringLiteral(R"({"%1":%2,"id":"r%2","nested":{"%1":[{"id":%2}]},"caf%3":1,"caf%4":%2},)")
                    .arg(key)
                    .arg(row)
                    .arg(row % 2 ? QStringLiteral("e\u0301") : QStringLiteral("\u00e9"))
                    .arg(row % 2 ? QStringLiteral("\u00e9") : QStringLiteral("e\u0301"))
                    .toUtf8();
        JSONObject object;
        object.set(key, row);
        object.set("id", QStringLiteral("r%1").arg(row));
        object.set("nested", JSONObject{{key, JSONArray{JSONObject{{"id", row}}}}});
        // The text gives this key twice, first with 1 and then with the row number, and the later
        // value wins. The spelling used here does not matter for the comparison.
        object.set(QStringLiteral("caf\u00e9"), row);
        expected.append(object);
    }
    // Replaces the comma after the last row, which would otherwise make the array invalid.
    text.back() = ']';

    const JSONValue parsed = JSONValue::parse(text);
    EXPECT_EQ(parsed, JSONValue(expected));
    const JSONArray& rows = *parsed.asArray();
    // Sorted keys; of the two equivalent spellings the one read last is kept, with its value.
    EXPECT_EQ(rows[0].asObject()->keys(),
              (QStringList{QStringLiteral("cafe\u0301"), "id", "key0", "nested"}));
    EXPECT_EQ(rows[1].asObject()->keys(), (QStringList{QStringLiteral("caf\u00e9"), "id", "key1", "nested"}));
    EXPECT_EQ(rows[299].serialized(), QByteArray(R"({"caf)") + QStringLiteral("\u00e9").toUtf8() +
                                          R"(":299,"id":"r299","key8":299,"nested":{"key8":[{"id":299}]}})");
}

// A reply's strings share its buffer: they read as parse() reads them, and stay as they were read
// when the reply's own bytes change or go.
TEST(JSONValue, SharedStringsReadAsCopiesAndOutliveTheirText) {
    const char* documents[] = {
        R"({"id":"r1","data":"v1.abc","k\"ey":"v\"al\n","n":[1,-2.5,null,true]})",
        R"(["a","",{"b":"c"}])",
        "\"top\"",
        "7",
    };
    for (const char* document : documents) {
        QByteArray text(document);
        const JSONValue shared = JSONValue::parseShared(text);
        const QByteArray expected = JSONValue::parse(document).serialized();
        EXPECT_EQ(shared.serialized(), expected) << document;
        // QByteArray copies on write: if the value still holds the old buffer, fill() moves this
        // array to a new one and the strings already read keep their bytes.
        text.fill('x');
        EXPECT_EQ(shared.serialized(), expected) << document;
        // Drops this reference too, so what the parsed value needs must be kept alive by the value
        // itself.
        text = QByteArray();
        EXPECT_EQ(shared.serialized(), expected) << document;
        // Text without a buffer of its own is read by copies.
        EXPECT_EQ(JSONValue::parseShared(QByteArray::fromRawData(document, qsizetype(std::strlen(document))))
                      .serialized(),
                  expected);
    }
}

TEST(JSONValue, ParseObjectRequiresAnObject) {
    EXPECT_EQ(JSONValue::parseObject("{\"a\":1}").intValue("a"), 1);
    // The text null is valid JSON and so fails for its kind, whereas empty or cut-off text fails
    // in the parser before the kind is looked at.
    const std::pair<const char*, JSONCodingError::Code> cases[] = {
        {"[]", JSONCodingError::Code::notAnObject},   {"\"text\"", JSONCodingError::Code::notAnObject},
        {"null", JSONCodingError::Code::notAnObject}, {"", JSONCodingError::Code::invalidJSON},
        {"{", JSONCodingError::Code::invalidJSON},
    };
    for (const auto& [input, code] : cases) {
        try {
            JSONValue::parseObject(input);
            // Marks a call that returned without throwing as a failure.
            ADD_FAILURE() << input;
        } catch (const JSONCodingError& error) {
            EXPECT_EQ(error, JSONCodingError(code)) << input;
        }
    }
}

TEST(JSONValue, EqualityIsByKindAndPayload) {
    EXPECT_NE(JSONValue(1), JSONValue(1.0));
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    // NaN differs from itself here, as it does for plain doubles, so a value holding NaN never
    // equals its own copy.
    EXPECT_NE(JSONValue(std::nan("")), JSONValue(std::nan("")));
    EXPECT_NE(JSONValue(false), JSONValue(0));
    EXPECT_NE(JSONValue(), JSONValue(""));
    // The largest unsigned 64-bit number does not fit a signed integer and is held as a double,
    // while the 7 below fits and becomes an ordinary Int.
    EXPECT_EQ(JSONValue(std::numeric_limits<quint64>::max()), JSONValue(18446744073709551615.0));
    EXPECT_EQ(JSONValue(quint64(7)), JSONValue(7));
    EXPECT_EQ(JSONValue(JSONArray{1, "a"}), JSONValue(JSONArray{1, "a"}));
    EXPECT_NE(JSONValue(JSONArray{1, "a"}), JSONValue(JSONArray{"a", 1}));
    // Canonically equivalent strings are equal: precomposed é and e + combining acute.
    EXPECT_EQ(JSONValue(QStringLiteral("caf\u00e9")), JSONValue(QStringLiteral("cafe\u0301")));
    EXPECT_NE(JSONValue(QStringLiteral("cafe")), JSONValue(QStringLiteral("caf\u00e9")));
}

TEST(JSONValue, ReadsPayloadsOnlyOfTheirOwnKind) {
    const JSONObject object =
        JSONValue::parseObject(R"({"s":"x","b":true,"i":7,"d":1.5,"a":[1],"o":{},"n":null})");
    EXPECT_EQ(object.stringValue("s"), QStringLiteral("x"));
    EXPECT_EQ(object.boolValue("b"), true);
    EXPECT_EQ(object.intValue("i"), 7);
    // numberValue() widens an integer to a double, but intValue() does not take the double 1.5
    // below, nor a bool.
    EXPECT_EQ(object.numberValue("i"), 7.0);
    EXPECT_EQ(object.numberValue("d"), 1.5);
    EXPECT_EQ(object.arrayValue("a"), JSONArray{1});
    EXPECT_EQ(object.objectValue("o"), JSONObject());
    EXPECT_TRUE(object.isNull("n"));

    EXPECT_EQ(object.stringValue("i"), std::nullopt);
    EXPECT_EQ(object.boolValue("i"), std::nullopt);
    EXPECT_EQ(object.intValue("d"), std::nullopt);
    EXPECT_EQ(object.intValue("b"), std::nullopt);
    EXPECT_EQ(object.arrayValue("o"), std::nullopt);
    EXPECT_EQ(object.objectValue("a"), std::nullopt);
    // A missing key is not the same as a key holding null, so callers can tell the two apart.
    EXPECT_FALSE(object.isNull("missing"));
    EXPECT_EQ(object.stringValue("missing"), std::nullopt);
}

// The text of a document holding secrets fills one buffer of its exact size, so no growing buffer
// leaves an earlier copy of it behind; its bytes are those of serialized().
TEST(JSONValue, SecretDocumentsAreWrittenAsAlwaysInOneBufferOfTheirSize) {
    const char* documents[] = {
        "null",
        "true",
        "[false,-9223372036854775808,0.00012,1e+20,-1.2345678901234569e+23,\"\"]",
        R"({"a":{"b":[[],{}],"c":"\u00e9\/\u000B\ud83d\ude00\"\\\b\f\n\r\t"},"\u00c5ngstr\u00f6m":"x"})",
        R"({"login":{"password":"p\u0000w","uris":["https://example.com"]},"notes":"line\nline"})",
    };
    for (const char* document : documents) {
        const JSONValue value = JSONValue::parse(document);
        const QByteArray secret = value.serializedSecret();
        EXPECT_EQ(secret, value.serialized()) << document;
        // Capacity equal to size shows that the buffer was allocated at its final length, with no
        // spare room from growing.
        EXPECT_EQ(secret.capacity(), secret.size()) << document;
    }
    // parse() refuses a lone surrogate, so this string is built by hand. The length worked out
    // beforehand and the bytes written must agree for such text as well.
    const JSONValue lone(QString(QChar(0xD800)) + QStringLiteral("\u2028"));
    EXPECT_EQ(lone.serializedSecret(), lone.serialized());
    EXPECT_EQ(JSONValue(std::numeric_limits<double>::quiet_NaN()).serializedSecret(), bytes("null"));
}
