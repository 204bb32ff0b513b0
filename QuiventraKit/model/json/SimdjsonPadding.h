#pragma once

// Internal to the JSON readers: whether simdjson may read its padding past the end of a text.

#include <QByteArrayView>

#include <simdjson.h>

#include <cstdint>
#include <string>

namespace quiventra {

// simdjson reads up to SIMDJSON_PADDING bytes past the end of the text (their content does not
// change the result) and otherwise needs the whole text copied into a padded buffer first. Reading
// on within the page of the last byte cannot fault, so that copy is needed only when the padding
// would cross into the next page. 4 KiB is the smallest page size of the platforms we run on.
// AddressSanitizer reports any read past an allocation, so its builds always copy.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIVENTRA_ADDRESS_SANITIZER
#endif
#endif
inline bool paddingReadable(QByteArrayView bytes) {
#ifdef QUIVENTRA_ADDRESS_SANITIZER
    return false;
#endif
    constexpr std::uintptr_t pageSize = 4096;
    const auto last =
        reinterpret_cast<std::uintptr_t>(bytes.data()) + static_cast<std::uintptr_t>(bytes.size()) - 1;
    return last / pageSize == (last + simdjson::SIMDJSON_PADDING) / pageSize;
}

// The text in a buffer with room for the padding after it; the caller zeroes it when done
// (Wipe::release), as it may be a decrypted document.
inline std::string paddedCopy(QByteArrayView bytes) {
    std::string copy;
    copy.reserve(static_cast<size_t>(bytes.size()) + simdjson::SIMDJSON_PADDING);
    copy.assign(bytes.data(), static_cast<size_t>(bytes.size()));
    return copy;
}

} // namespace quiventra
