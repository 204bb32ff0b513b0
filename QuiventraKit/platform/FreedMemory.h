#pragma once

// Hands the memory the allocator holds free back to the system. A large step (reading the cache,
// decrypting the vault on the thread pool, a first sync) frees far more than the program keeps
// afterwards, and the C library keeps much of it, in every thread's arena, unless asked.
namespace quiventra::FreedMemory {

void returnToSystem();

} // namespace quiventra::FreedMemory
