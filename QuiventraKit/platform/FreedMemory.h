#pragma once

// Hands the memory the allocator holds free back to the system. A large step (reading the cache,
// decrypting the vault on the thread pool, a first sync) frees far more than the program keeps
// afterwards, and the C library keeps much of it, in every thread's arena, unless asked.
namespace quiventra::FreedMemory {

// On the global thread pool: the step that freed the memory is done when it calls this, and what
// comes next (painting the vault) need not wait. The trim takes one arena at a time, so no thread
// that allocates meanwhile waits long.
void returnToSystem();

} // namespace quiventra::FreedMemory
