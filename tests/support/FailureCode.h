#pragma once

#include <optional>

namespace quiventra::test {

// The code of the Error a call fails with, or nothing when it succeeds (other errors pass through).
template <typename Error, typename F> std::optional<typename Error::Code> failureCode(F&& call) {
    try {
        call();
    } catch (const Error& error) {
        return error.code();
    }
    return std::nullopt;
}

} // namespace quiventra::test
