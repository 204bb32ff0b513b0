#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"

#include <QtGlobal>

namespace quiventra {

// A growable byte buffer for decrypted text that zeroes every byte it gives up: the old block when
// it grows, the tail it no longer uses when it shrinks, and everything when it is destroyed. Past
// its end there are always `padding` zero bytes that may be read, so a scan can load whole blocks.
class WipedBuffer {
public:
    static constexpr qsizetype padding = 16;

    WipedBuffer() = default;
    explicit WipedBuffer(qsizetype size); // zero-filled, no room to grow
    WipedBuffer(const WipedBuffer& other);
    WipedBuffer& operator=(const WipedBuffer& other);
    WipedBuffer(WipedBuffer&& other) noexcept = default;
    WipedBuffer& operator=(WipedBuffer&& other) noexcept = default;

    qsizetype size() const noexcept { return m_size; }
    char* data() noexcept { return reinterpret_cast<char*>(m_bytes.data()); }
    const char* data() const noexcept { return reinterpret_cast<const char*>(m_bytes.data()); }

    // Replaces the `removed` bytes at `at` with room for `inserted` bytes, which the caller fills:
    // returns data() + at. The bytes after them move along.
    char* splice(qsizetype at, qsizetype removed, qsizetype inserted);

private:
    SecretBytes m_bytes; // size() bytes in use, then zeroes; on the heap, as there are many
    qsizetype m_size = 0;
};

} // namespace quiventra
