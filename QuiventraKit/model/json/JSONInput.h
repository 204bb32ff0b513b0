#pragma once

// Internal to the readers that walk JSON text with simdjson's on-demand parser: the text made ready
// for the walk.

#include "QuiventraKit/model/Wipe.h"
#include "QuiventraKit/model/json/ByteSlices.h"
#include "QuiventraKit/model/json/JSONReading.h"

#include <QByteArrayView>

#include <optional>
#include <string>

namespace quiventra {

// A text indexed by simdjson and ready to be walked from its document. Replies are read by the
// thread's kept parser; a text whose padding cannot be read is copied first.
class JSONInput {
public:
    // With `owner`, whose bytes `bytes` are, strings may share its buffer (slices()). Throws
    // JSONCodingError(invalidJSON) for an empty text and for one simdjson's index refuses.
    JSONInput(QByteArrayView bytes, const QByteArray* owner);
    JSONInput(const JSONInput&) = delete;
    JSONInput& operator=(const JSONInput&) = delete;

    ondemand::document& document() noexcept { return m_document; }
    const ondemand::parser& parser() const noexcept { return *m_parser; }
    QByteArrayView text() const noexcept { return m_text; }
    // The owner's buffer, or a copy of it, which the text lies in; nullptr without an owner.
    const ByteSlices* slices() const noexcept { return m_slices ? &*m_slices : nullptr; }

    // Whether only white space follows the value the walk has read.
    bool atEnd();

private:
    std::optional<ondemand::parser> m_ownParser;
    ondemand::parser* m_parser;
    // A copy of a text that is no reply, which may be a decrypted document: zeroed when done.
    Wipe::OnExit<std::string> m_copy;
    QByteArray m_ownedCopy; // of a reply, whose strings share it
    QByteArrayView m_text;
    std::optional<ByteSlices> m_slices;
    ondemand::document m_document;
};

} // namespace quiventra
