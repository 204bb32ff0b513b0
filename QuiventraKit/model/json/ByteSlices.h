#pragma once

#include <QByteArray>

namespace quiventra {

// Parts of one buffer handed out as QByteArrays that share it instead of copying: each part holds
// the buffer as a copy of the whole would, so its bytes stay while any part lives, and changing a
// part detaches it as any shared QByteArray does. For text that is only carried (the sealed rows of
// a reply), never for decrypted text, which must be zeroed where it lies and so needs buffers of
// its own.
class ByteSlices {
public:
    // A buffer without an allocation of its own (QByteArray::fromRawData) has nothing to share;
    // its parts are copies.
    explicit ByteSlices(const QByteArray& whole) : m_whole(whole) {}

    // The `size` bytes at `begin`, which lie inside the buffer.
    QByteArray slice(const char* begin, qsizetype size) const;

private:
    QByteArray m_whole;
};

} // namespace quiventra
