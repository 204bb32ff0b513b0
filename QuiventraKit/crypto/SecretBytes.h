#pragma once

#include <QByteArrayView>
#include <cstddef>

namespace quiventra {

// Owns secret bytes: zeroed when destroyed, moved but never copied implicitly. clone() makes an
// explicit copy where two owners really need one.
//
// Keys take locked memory, the default: libsodium's guarded allocation, kept out of swap and out
// of a core, with an inaccessible page on either side. Each such block costs pages and kernel
// mappings of its own, so the texts decrypted for every item (thousands of blocks at once in a
// large vault) ask for the heap instead, where they are zeroed all the same. Where the system
// refuses to lock more memory (RLIMIT_MEMLOCK), a locked block is merely guarded.
class SecretBytes {
public:
    enum class Memory { locked, heap };

    SecretBytes() = default;
    explicit SecretBytes(qsizetype size, Memory memory = Memory::locked); // zero-filled
    SecretBytes(const void* data, qsizetype size, Memory memory = Memory::locked);
    static SecretBytes copyOf(QByteArrayView bytes, Memory memory = Memory::locked) {
        return SecretBytes(bytes.data(), bytes.size(), memory);
    }

    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes();

    SecretBytes clone() const { return SecretBytes(data(), size(), m_memory); }

    unsigned char* data() noexcept { return m_data; }
    const unsigned char* data() const noexcept { return m_data; }
    qsizetype size() const noexcept { return m_size; }
    bool isEmpty() const noexcept { return m_size == 0; }
    Memory memory() const noexcept { return m_memory; }
    QByteArrayView view() const noexcept { return {reinterpret_cast<const char*>(data()), m_size}; }

    // Zeroes the bytes and leaves the buffer empty.
    void wipe() noexcept;

private:
    unsigned char* m_data = nullptr;
    qsizetype m_size = 0;
    Memory m_memory = Memory::locked;
};

} // namespace quiventra
