#pragma once

#include <QString>
#include <optional>
#include <string_view>

namespace quiventra::Punycode {

// The RFC 3492 encoding of a label's scalars, without the "xn--" prefix; absent on arithmetic
// overflow. Basic-only input gives itself followed by "-".
std::optional<QString> encode(std::u32string_view scalars);

} // namespace quiventra::Punycode
