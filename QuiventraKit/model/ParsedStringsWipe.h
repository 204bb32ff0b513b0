#pragma once

// Internal to the JSON readers: zeroing the text a simdjson DOM parse copies into its parser.

#include "QuiventraKit/model/Wipe.h"

#include <simdjson.h>

#include <algorithm>
#include <cstddef>

namespace quiventra {

// Zeroes, when it goes, what a DOM parse of `length` bytes can have written into the parser's
// string buffer: the document's strings, unescaped, the one copy of its text a parse makes (the tape
// holds structure and numbers). A parser kept for the next document thus keeps none of the last.
// The buffer is simdjson's document::string_buf, which it sizes from the document's capacity; the
// bound below is the one it allocates by, so the span zeroed covers every byte a parse can write.
class ParsedStringsWipe {
public:
    ParsedStringsWipe(simdjson::dom::parser& parser, std::size_t length)
        : m_parser(parser), m_length(length) {}
    ParsedStringsWipe(const ParsedStringsWipe&) = delete;
    ParsedStringsWipe& operator=(const ParsedStringsWipe&) = delete;
    ~ParsedStringsWipe() {
        const simdjson::dom::document& document = m_parser.doc;
        if (document.string_buf)
            Wipe::bytes(document.string_buf.get(), std::min(bound(m_length), bound(document.capacity())));
    }

private:
    static std::size_t bound(std::size_t length) {
        return SIMDJSON_ROUNDUP_N(5 * length / 3 + simdjson::SIMDJSON_PADDING, 64);
    }

    simdjson::dom::parser& m_parser;
    std::size_t m_length;
};

} // namespace quiventra
