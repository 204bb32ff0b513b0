#pragma once

#include <QHashFunctions>
#include <exception>

namespace quiventra {

// Failure of the JSON document readers. Carries no text for the user: callers map it onto their
// own errors.
class JSONCodingError : public std::exception {
public:
    enum class Code {
        invalidJSON, // the parser rejected the bytes
        notAnObject, // valid JSON, but the top level is not an object
    };

    explicit JSONCodingError(Code code) noexcept : m_code(code) {}

    Code code() const noexcept { return m_code; }
    const char* what() const noexcept override;

    bool operator==(const JSONCodingError& other) const noexcept { return m_code == other.m_code; }

private:
    Code m_code;
};

inline size_t qHash(const JSONCodingError& error, size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(error.code()), seed);
}

} // namespace quiventra
