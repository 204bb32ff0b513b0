#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Hashing, randomness and the text codecs the server needs, on libsodium (HMAC-SHA1 on OpenSSL).
namespace devserver::Crypto {

void initialize();

std::string randomBytes(std::size_t count);
std::uint32_t randomBelow(std::uint32_t bound);

std::string base64url(std::string_view bytes);
std::optional<std::string> fromBase64url(std::string_view text);
std::string hex(std::string_view bytes);
std::string base32(std::string_view bytes);
std::optional<std::string> fromBase32(std::string_view text);

std::string sha256(std::string_view bytes);
std::string hmacSha256(std::string_view key, std::string_view message);
std::string hmacSha1(std::string_view key, std::string_view message);

// Constant-time equality of two byte strings (a length difference returns false at once).
bool equal(std::string_view a, std::string_view b);

// A new lower-case canonical UUID (version 4).
std::string uuid();
bool isLowerUUID(std::string_view text);

// A random URL-safe token of 32 bytes: 43 characters without padding.
std::string token();

// Six-digit TOTP (SHA-1, 30 s steps) of a raw secret at the given step.
std::string totp(std::string_view secret, std::int64_t step);

} // namespace devserver::Crypto
