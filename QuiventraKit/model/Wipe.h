#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>
#include <utility>

namespace quiventra {

class JSONObject;

// Zeroing decrypted text before its memory goes back to the allocator, so that no item content
// outlives its use in freed memory. Keys live in SecretBytes; these helpers are for the text
// types that decrypted content travels in. Every zeroing is one the compiler cannot drop.
namespace Wipe {

// Zeroes `size` bytes at `data`.
void bytes(void* data, std::size_t size) noexcept;

// Lets go of the buffer and leaves it empty. When this holder is the only one of the buffer, its
// whole allocation is zeroed first: the characters and any room before or after them, where
// earlier, longer contents may still lie. A buffer shared with another holder is only let go (its
// last holder zeroes it), and static or borrowed text (QStringLiteral, fromRawData) is never written.
void release(QString& text) noexcept;
void release(QByteArray& bytes) noexcept;
void release(std::string& text) noexcept;
// Every text inside the object (strings in arrays and objects at any depth), by the same rule; an
// array shared with another holder is only let go.
void release(JSONObject& object) noexcept;

// Zeroes the whole allocation in place even while other holders share it; the text keeps its
// length, all zeros, for every holder. Only for text whose every holder is being dropped together,
// as the decrypted model is when the vault locks. Static or borrowed text is never written.
void inPlace(const QString& text) noexcept;
void inPlace(const QByteArray& bytes) noexcept;

// A buffer released (by the rule above) when the scope ends, however it ends.
template <class Buffer> class OnExit {
public:
    explicit OnExit(Buffer buffer) : m_buffer(std::move(buffer)) {}
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;
    ~OnExit() { release(m_buffer); }

    const Buffer& operator*() const noexcept { return m_buffer; }
    const Buffer* operator->() const noexcept { return &m_buffer; }

private:
    Buffer m_buffer;
};

} // namespace Wipe

} // namespace quiventra
