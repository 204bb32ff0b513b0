#pragma once

namespace quiventra {

// The character classes and length of a generated password. Every field is given by the caller.
struct PasswordOptions {
    static constexpr int minLength = 8;
    static constexpr int maxLength = 128;

    int length;
    bool upper;
    bool lower;
    bool digits;
    bool symbols;
    bool avoidAmbiguous;

    bool operator==(const PasswordOptions&) const = default;
};

} // namespace quiventra
