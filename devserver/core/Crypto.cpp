/*
 * Wraps libsodium and OpenSSL in functions that take and return byte strings, so callers handle no
 * raw buffers. initialize() has to run before the rest, since the random functions and those built
 * on them, uuid() and token(), rely on libsodium being set up. The decoders return nullopt for
 * malformed text, whereas library failures throw. totp() is built on hmacSha1(), and its secret is
 * raw bytes, so a base32 secret goes through fromBase32() first.
 */
#include "devserver/core/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <cstdio>
#include <stdexcept>

namespace devserver::Crypto {

namespace {
constexpr char base32Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
}

void initialize() {
    // sodium_init() returns 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

std::string randomBytes(std::size_t count) {
    std::string out(count, '\0');
    randombytes_buf(out.data(), count);
    return out;
}

std::uint32_t randomBelow(std::uint32_t bound) {
    // Results run from 0 to bound - 1 and are evenly spread, which a plain remainder of a random
    // number would not guarantee.
    return randombytes_uniform(bound);
}

std::string base64url(std::string_view bytes) {
    const auto variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    out.resize(out.size() - 1); // the terminating NUL
    return out;
}

std::optional<std::string> fromBase64url(std::string_view text) {
    std::string out(text.size(), '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Decoded bytes never outnumber the characters, so a buffer of the text's size is enough.
    // Because an end pointer is passed, libsodium stops at a foreign character without reporting
    // an error; comparing the end with the end of the text is what rejects trailing rubbish.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          nullptr, &length, &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

std::string hex(std::string_view bytes) {
    // libsodium writes a terminating NUL, hence the extra byte that is dropped again below.
    std::string out(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
    out.pop_back();
    return out;
}

std::string base32(std::string_view bytes) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        // Old bits shifted off the top do no harm, as at most four bits are still waiting when a
        // byte arrives.
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            out += base32Alphabet[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    // Left-over bits are filled up with zeros on the right, and no '=' padding is added. The byte
    // 0xFF gives 31 and then binary 111 shifted to 28, which is "74".
    if (bits > 0)
        out += base32Alphabet[(buffer << (5 - bits)) & 31];
    return out;
}

std::optional<std::string> fromBase32(std::string_view text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const char* at = nullptr;
        for (const char* p = base32Alphabet; *p; ++p)
            if (*p == c)
                at = p;
        // Lower-case letters, blanks and '=' are refused as well, since only the alphabet itself
        // is accepted.
        if (!at)
            return std::nullopt;
        buffer = (buffer << 5) | unsigned(at - base32Alphabet);
        bits += 5;
        if (bits >= 8) {
            out += char((buffer >> (bits - 8)) & 0xff);
            bits -= 8;
        }
    }
    // Fewer than eight left-over bits are dropped without a check: "74" carries ten bits and
    // yields the single byte 0xFF.
    return out;
}

std::string sha256(std::string_view bytes) {
    std::string out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(out.data()),
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return out;
}

std::string hmacSha256(std::string_view key, std::string_view message) {
    // The multi-part interface takes a key of any length, unlike the one-shot call, which expects
    // exactly 32 bytes.
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    std::string out(crypto_auth_hmacsha256_BYTES, '\0');
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char*>(out.data()));
    // The state is derived from the key, so it is wiped in a way the compiler may not optimise
    // out.
    sodium_memzero(&state, sizeof state);
    return out;
}

std::string hmacSha1(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
              message.size(), digest, &length))
        throw std::runtime_error("HMAC-SHA1 failed");
    return std::string(reinterpret_cast<const char*>(digest), length);
}

bool equal(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0);
}

std::string uuid() {
    std::string bytes = randomBytes(16);
    // The high half of byte 6 becomes the version, 4, and the top two bits of byte 8 become the
    // variant, 10. So 0xAB turns into 0x4B and 0xFF into 0xBF.
    bytes[6] = char((bytes[6] & 0x0f) | 0x40);
    bytes[8] = char((bytes[8] & 0x3f) | 0x80);
    const std::string h = hex(bytes);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
           h.substr(20);
}

bool isLowerUUID(std::string_view text) {
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // These are the hyphen positions of the 8-4-4-4-12 layout. Version and variant digits are
        // not checked.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string token() {
    return base64url(randomBytes(32));
}

std::string totp(std::string_view secret, std::int64_t step) {
    std::string counter(8, '\0');
    // The step is written as eight bytes, most significant first, as HOTP requires: step 258 ends
    // in the bytes 1 and 2.
    for (int i = 7; i >= 0; --i, step >>= 8)
        counter[std::size_t(i)] = char(step & 0xff);
    const std::string mac = hmacSha1(secret, counter);
    // The last of the 20 MAC bytes picks an offset from 0 to 15, so the four bytes read below end
    // at index 18 at most.
    const unsigned offset = static_cast<unsigned char>(mac[19]) & 0x0f;
    // Clearing the top bit leaves a 31-bit number, so the sign cannot affect the remainder.
    const std::uint32_t value = ((static_cast<unsigned char>(mac[offset]) & 0x7f) << 24) |
                                (static_cast<unsigned char>(mac[offset + 1]) << 16) |
                                (static_cast<unsigned char>(mac[offset + 2]) << 8) |
                                static_cast<unsigned char>(mac[offset + 3]);
    char text[8];
    // Leading zeros are kept because codes are compared as text: 1000042 gives "000042".
    std::snprintf(text, sizeof text, "%06u", value % 1000000);
    return text;
}

} // namespace devserver::Crypto
