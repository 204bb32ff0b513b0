#include "QuiventraKit/crypto/SecretBytes.h"

#include <cstring>
#include <sodium.h>
#include <utility>

namespace quiventra {

SecretBytes::SecretBytes(qsizetype size)
    : m_data(size > 0 ? std::make_unique<unsigned char[]>(size) : nullptr), m_size(size > 0 ? size : 0) {}

SecretBytes::SecretBytes(const void* data, qsizetype size) : SecretBytes(size) {
    if (m_size > 0)
        std::memcpy(m_data.get(), data, m_size);
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : m_data(std::move(other.m_data)), m_size(std::exchange(other.m_size, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        wipe();
        m_data = std::move(other.m_data);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SecretBytes::~SecretBytes() {
    wipe();
}

void SecretBytes::wipe() noexcept {
    if (m_data)
        sodium_memzero(m_data.get(), static_cast<size_t>(m_size));
    m_data.reset();
    m_size = 0;
}

} // namespace quiventra
