#include "QuiventraKit/model/json/JSONInput.h"

#include "QuiventraKit/model/json/SimdjsonPadding.h"

namespace quiventra {

using namespace JSONReading;

namespace {

// The size beyond which a document that is no reply is read by a parser of its own.
constexpr qsizetype onceLimit = 1 << 20;

// Replies come page after page and are read by the thread's kept parser, however large: its
// buffers would cost a page fault on each page touched if made afresh, and only its index is
// touched (four bytes for each token of the text), never its string buffer. Any other document
// larger than a reply page (the whole cache) comes once and is read by a parser of its own that
// goes with it, so that it leaves no memory behind.
ondemand::parser& keptParser() {
    thread_local ondemand::parser parser;
    return parser;
}

bool roomAfter(const QByteArray& owner) {
    return owner.capacity() - owner.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
}

} // namespace

// A text whose padding is not readable is copied first: into a QByteArray when its strings are to
// share the buffer they lie in, else into a buffer zeroed as it goes, as the text may be a
// decrypted document.
JSONInput::JSONInput(QByteArrayView bytes, const QByteArray* owner)
    : m_parser(owner || bytes.size() <= onceLimit ? &keptParser() : &m_ownParser.emplace()),
      m_copy(owner || bytes.isEmpty() || paddingReadable(bytes) ? std::string() : paddedCopy(bytes)) {
    // An empty text is no JSON; simdjson must not be handed its null data pointer either.
    if (bytes.isEmpty())
        invalid();
    if (owner && !roomAfter(*owner) && !paddingReadable(bytes)) {
        m_ownedCopy.reserve(bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING));
        m_ownedCopy.append(bytes);
        owner = &m_ownedCopy;
        bytes = m_ownedCopy;
    }
    m_text = m_copy->empty() ? bytes : QByteArrayView(m_copy->data(), bytes.size());
    if (owner)
        m_slices.emplace(*owner);
    // The readers refuse nesting past maxDepth themselves; simdjson's own check, in its debug
    // builds, would stop at its limit before they have read that far.
    const auto size = static_cast<size_t>(m_text.size());
    if (m_parser->capacity() < size || m_parser->max_depth() != maxDepth + 2)
        check(m_parser->allocate(size, maxDepth + 2));
    check(m_parser->iterate(m_text.data(), size, size + simdjson::SIMDJSON_PADDING).get(m_document));
}

bool JSONInput::atEnd() {
    const char* next = nullptr;
    return m_document.current_location().get(next) == simdjson::OUT_OF_BOUNDS;
}

} // namespace quiventra
