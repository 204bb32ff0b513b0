#pragma once

#include <cstddef>

namespace quiventra::Sodium {

// Initialises libsodium once per process; every user of libsodium calls this first.
void ensureInitialized();

// How much stack a wipe after each kind of operation covers: several times what it was seen to use
// (Argon2id about 7 KiB, a cipher, a key agreement or HKDF about 3 KiB).
inline constexpr std::size_t derivationStack = 64 * 1024;
inline constexpr std::size_t cipherStack = 16 * 1024;

// Zeroes that many bytes of the calling thread's stack below the caller's frame, where the
// functions it has just called kept their locals: libsodium and OpenSSL leave blocks of the keys
// they make there. Called on the same thread right after a key was made or unwrapped.
void wipeStack(std::size_t bytes) noexcept;

} // namespace quiventra::Sodium
