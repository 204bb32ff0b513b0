/*
 * Allocates, fills, moves and wipes the buffer behind SecretBytes. The kind of memory travels with
 * the pointer, because wipe() must return a block to the allocator it came from. A moved-from
 * object holds null and size 0, so its destructor does nothing.
 */
#include "QuiventraKit/crypto/SecretBytes.h"

#include "QuiventraKit/crypto/Sodium.h"

#include <cstring>
#include <new>
#include <sodium.h>
#include <utility>

namespace quiventra {

namespace {

// sodium_malloc locks the block where it can and carries on where it cannot; it fails only when
// it gets no mapping at all.
unsigned char* allocate(qsizetype size, SecretBytes::Memory memory) {
    if (size <= 0)
        return nullptr;
    if (memory == SecretBytes::Memory::heap)
        return new unsigned char[size_t(size)]();
    Sodium::ensureInitialized();
    void* block = sodium_malloc(size_t(size));
    if (!block)
        throw std::bad_alloc();
    // sodium_malloc() fills a new block with a pattern of its own, not with zeros.
    std::memset(block, 0, size_t(size));
    return static_cast<unsigned char*>(block);
}

} // namespace

SecretBytes::SecretBytes(qsizetype size, Memory memory)
    : m_data(allocate(size, memory)), m_size(size > 0 ? size : 0), m_memory(memory) {}

SecretBytes::SecretBytes(const void* data, qsizetype size, Memory memory) : SecretBytes(size, memory) {
    if (m_size > 0)
        std::memcpy(m_data, data, size_t(m_size));
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_memory(other.m_memory) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        // The old secret must go before its pointer is overwritten, or it would stay in memory
        // with no owner.
        wipe();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_memory = other.m_memory;
    }
    return *this;
}

SecretBytes::~SecretBytes() {
    wipe();
}

void SecretBytes::wipe() noexcept {
    if (!m_data)
        return;
    if (m_memory == Memory::locked) {
        sodium_free(m_data); // zeroes, unlocks and unmaps
    } else {
        // A plain memset just before the delete could be optimised away.
        sodium_memzero(m_data, size_t(m_size));
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
}

} // namespace quiventra
