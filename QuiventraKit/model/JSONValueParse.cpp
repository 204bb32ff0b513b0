// Parsing JSON text: simdjson's on-demand parser indexes the text, and one JSONValueReader pass
// in document order converts each value as it is met.
#include "QuiventraKit/model/JSONValueReader.h"
#include "QuiventraKit/model/SimdjsonPadding.h"
#include "QuiventraKit/model/Wipe.h"

#include <optional>
#include <string>

namespace quiventra {

using namespace JSONReading;

namespace {

// The size beyond which a document that is no reply is read by a parser of its own.
constexpr qsizetype onceLimit = 1 << 20;

JSONValue readText(QByteArrayView bytes, const QByteArray* owner);

// A document of one scalar is read as the only element of an array around it, which takes its
// values through the same readers as every other value.
JSONValue readScalarText(QByteArrayView bytes) {
    std::string wrapped;
    wrapped.reserve(static_cast<size_t>(bytes.size()) + 2 + simdjson::SIMDJSON_PADDING);
    wrapped.push_back('[');
    wrapped.append(bytes.data(), static_cast<size_t>(bytes.size()));
    wrapped.push_back(']');
    const Wipe::OnExit<std::string> text(std::move(wrapped));
    JSONValue array = readText(QByteArrayView(text->data(), static_cast<qsizetype>(text->size())), nullptr);
    JSONArray* elements = array.asArray();
    if (!elements || elements->size() != 1)
        invalid();
    return elements->takeFirst();
}

// The text's value. With `owner`, whose bytes the text is, strings share its buffer. A text whose
// padding is not readable is copied first: into a QByteArray when its strings are to share the
// buffer they lie in, else into a buffer zeroed as it goes, as the text may be a decrypted document.
JSONValue readText(QByteArrayView bytes, const QByteArray* owner) {
    // Replies come page after page and are read by the thread's kept parser, however large: its
    // buffers would cost a page fault on each page touched if made afresh, and only its index is
    // touched (four bytes for each token of the text), never its string buffer. Any other document
    // larger than a reply page (the whole cache) comes once and is read by a parser of its own that
    // goes with it, so that it leaves no memory behind.
    thread_local ondemand::parser keptParser;
    std::optional<ondemand::parser> ownParser;
    ondemand::parser& parser = owner || bytes.size() <= onceLimit ? keptParser : ownParser.emplace();
    // An empty text is no JSON; simdjson must not be handed its null data pointer either.
    if (bytes.isEmpty())
        invalid();
    QByteArray ownedCopy;
    std::string copy;
    const bool roomAfter =
        owner && owner->capacity() - owner->size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    if (!roomAfter && !paddingReadable(bytes)) {
        if (owner) {
            ownedCopy.reserve(bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING));
            ownedCopy.append(bytes);
            owner = &ownedCopy;
            bytes = ownedCopy;
        } else {
            copy = paddedCopy(bytes);
        }
    }
    const Wipe::OnExit<std::string> padded(std::move(copy));
    const QByteArrayView text = padded->empty() ? bytes : QByteArrayView(padded->data(), bytes.size());
    const std::optional<ByteSlices> slices = owner ? std::optional<ByteSlices>(*owner) : std::nullopt;
    // The reader refuses nesting past maxDepth itself; simdjson's own check, in its debug builds,
    // would stop at its limit before the reader has read that far.
    const auto size = static_cast<size_t>(text.size());
    if (parser.capacity() < size || parser.max_depth() != maxDepth + 2)
        check(parser.allocate(size, maxDepth + 2));
    ondemand::document document;
    check(parser.iterate(text.data(), size, size + simdjson::SIMDJSON_PADDING).get(document));
    JSONValueReader reader(parser, text, slices ? &*slices : nullptr);
    std::optional<JSONValue> result = reader.readContainer(document);
    if (!result)
        return readScalarText(bytes);
    // Only white space may follow the value: the walk has read every token.
    const char* next = nullptr;
    if (document.current_location().get(next) != simdjson::OUT_OF_BOUNDS)
        invalid();
    return std::move(*result);
}

} // namespace

JSONValue JSONValue::parse(QByteArrayView bytes) {
    return readText(bytes, nullptr);
}

JSONValue JSONValue::parseShared(const QByteArray& bytes) {
    return readText(bytes, &bytes);
}

JSONObject JSONValue::parseObject(QByteArrayView bytes) {
    JSONValue value = readText(bytes, nullptr);
    if (JSONObject* object = value.asObject())
        return std::move(*object);
    throw JSONCodingError(JSONCodingError::Code::notAnObject);
}

} // namespace quiventra
