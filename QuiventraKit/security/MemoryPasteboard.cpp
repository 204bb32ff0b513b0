/*
 * Keeps clipboard contents in a list and raises a counter on every clear or write, even when the
 * contents stay equal, so a holder of an older count can tell that something happened.
 */
#include "QuiventraKit/security/MemoryPasteboard.h"

namespace quiventra {

void MemoryPasteboard::clearContents() {
    m_contents.clear();
    m_currentHostOnly = false;
    ++m_changeCount;
}

void MemoryPasteboard::writeContents(const QList<Representation>& representations, bool currentHostOnly) {
    m_contents = representations;
    m_currentHostOnly = currentHostOnly;
    ++m_changeCount;
}

void MemoryPasteboard::writeFromElsewhere(const QString& text) {
    writeContents({{plainTextType.toString(), text}}, false);
}

// If a type occurs twice, the first entry wins.
std::optional<QString> MemoryPasteboard::text(QStringView type) const {
    for (const Representation& representation : m_contents)
        if (representation.type == type)
            return representation.text;
    return std::nullopt;
}

} // namespace quiventra
