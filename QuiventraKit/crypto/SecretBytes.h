#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <memory>

namespace quiventra {

// Owns key material: zeroed when destroyed, moved but never copied implicitly. clone() makes an
// explicit copy where two owners really need one.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(qsizetype size); // zero-filled
    SecretBytes(const void* data, qsizetype size);
    static SecretBytes copyOf(QByteArrayView bytes) { return SecretBytes(bytes.data(), bytes.size()); }

    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes();

    SecretBytes clone() const { return SecretBytes(data(), size()); }

    unsigned char* data() noexcept { return m_data.get(); }
    const unsigned char* data() const noexcept { return m_data.get(); }
    qsizetype size() const noexcept { return m_size; }
    bool isEmpty() const noexcept { return m_size == 0; }
    QByteArrayView view() const noexcept { return {reinterpret_cast<const char*>(data()), m_size}; }

    // Zeroes the bytes and leaves the buffer empty.
    void wipe() noexcept;

private:
    std::unique_ptr<unsigned char[]> m_data;
    qsizetype m_size = 0;
};

} // namespace quiventra
