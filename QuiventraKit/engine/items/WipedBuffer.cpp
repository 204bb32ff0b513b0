/*
 * Stores text in a block that may be larger than the text, and edits it through splice, which
 * either moves to a bigger block or shifts the tail in place. Both ways keep the bytes past m_size
 * zero, which later growth in place relies on for its padding.
 */
#include "QuiventraKit/engine/items/WipedBuffer.h"

#include <cstring>
#include <sodium.h>

namespace quiventra {

WipedBuffer::WipedBuffer(qsizetype size) : m_bytes(size + padding, SecretBytes::Memory::heap), m_size(size) {}

WipedBuffer::WipedBuffer(const WipedBuffer& other) : m_bytes(other.m_bytes.clone()), m_size(other.m_size) {}

WipedBuffer& WipedBuffer::operator=(const WipedBuffer& other) {
    if (this != &other) {
        m_bytes = other.m_bytes.clone();
        m_size = other.m_size;
    }
    return *this;
}

char* WipedBuffer::splice(qsizetype at, qsizetype removed, qsizetype inserted) {
    const qsizetype tail = m_size - at - removed;
    const qsizetype size = m_size - removed + inserted;
    // The padding counts as needed room: growing to 6400 bytes takes a block of 6400 + 100 + 16.
    if (size + padding > m_bytes.size()) {
        // Room for a few more rows of the same kind, so that each insertion does not copy it all.
        SecretBytes grown(size + size / 64 + padding, SecretBytes::Memory::heap);
        if (at > 0)
            std::memcpy(grown.data(), m_bytes.data(), size_t(at));
        if (tail > 0)
            std::memcpy(grown.data() + at + inserted, m_bytes.data() + at + removed, size_t(tail));
        m_bytes = std::move(grown); // zeroes the old block
    } else {
        // The ranges can overlap, hence memmove; a gap opened here may still hold old bytes, so
        // the caller must write all of it.
        if (tail > 0)
            std::memmove(data() + at + inserted, data() + at + removed, size_t(tail));
        if (size < m_size)
            sodium_memzero(data() + size, size_t(m_size - size));
    }
    m_size = size;
    return data() + at;
}

} // namespace quiventra
