#pragma once

#include <QString>

#include <string_view>

namespace quiventra {

// The names of members read from server replies, kept for the life of the program. The same few
// dozen names come in every reply, and a name kept here is a text without an allocation of its own
// (as QStringLiteral is), which every object naming it copies without counting references. At most
// `maxNames` names of at most `maxBytes` bytes are kept, whatever a server sends; any other name
// is made as usual. Safe to use from any thread.
class KeptNames {
public:
    static constexpr int maxNames = 512;
    static constexpr int maxBytes = 64;

    // The kept text of the name in UTF-8, kept now if there is room; a null text when there is none.
    static QString text(std::string_view utf8);
};

} // namespace quiventra
