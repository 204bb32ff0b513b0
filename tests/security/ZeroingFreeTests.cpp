// The zeroing of freed blocks by every road that frees one, and where it used
// to break its word: pages that refuse to be handed back, growth in small
// steps, a mapped block that shrinks, and a process under another allocator
// than glibc's own. This test runs with
// the replacement linked in, as the program does; the blocks it reads after
// freeing them stay mapped because the heap is never trimmed here.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::uint64_t markerTop = 0x51d7a2c4ull << 32;

// Words that say which block and which place they were written for: no
// allocator writes them.
std::uint64_t marker(unsigned slot, std::size_t word) {
    return markerTop | (std::uint64_t(slot) << 24) | (word & 0xffffff);
}

void fill(void* block, std::size_t from, std::size_t to, unsigned slot) {
    auto* words = static_cast<std::uint64_t*>(block);
    for (std::size_t word = from / 8; word < to / 8; ++word)
        words[word] = marker(slot, word);
}

// Marker words of any block in [from, to), read through volatile loads: the
// bytes may be freed.
std::size_t markersIn(const void* block, std::size_t from, std::size_t to) {
    const volatile std::uint64_t* words = static_cast<const std::uint64_t*>(block);
    std::size_t found = 0;
    for (std::size_t word = (from + 7) / 8; word < to / 8; ++word)
        found += (words[word] & ~std::uint64_t(0xffffffff)) == markerTop;
    return found;
}

// Blocks up to 32 MiB from the heap, as once glibc's threshold for mapping a
// block on its own has risen, and a heap that is never trimmed.
void keepLargeBlocksOnTheHeap() {
    ASSERT_EQ(mallopt(M_MMAP_THRESHOLD, 32 << 20), 1);
    ASSERT_EQ(mallopt(M_TRIM_THRESHOLD, 1 << 30), 1);
}

void mapBlocksFrom(int size) {
    ASSERT_EQ(mallopt(M_MMAP_THRESHOLD, size), 1);
    ASSERT_EQ(mallopt(M_TRIM_THRESHOLD, 1 << 30), 1);
}

// Every road by which the process's libraries free a block, for a block of the
// per-thread cache and one of the heap's bins: its old bytes are zeroed.
TEST(ZeroingFree, EveryRoadThatFreesABlockZeroesIt) {
    keepLargeBlocksOnTheHeap();
    struct Road {
        const char* name;
        void* (*free)(void* block, std::size_t size); // what stays in use afterwards
    };
    const Road roads[] = {
        {"free",
         [](void* block, std::size_t) -> void* {
             std::free(block);
             return nullptr;
         }},
        {"realloc to 0",
         [](void* block, std::size_t) {
             return std::realloc(block, 0);
         }},
        {"reallocarray to 0",
         [](void* block, std::size_t) {
             return reallocarray(block, 0, 16);
         }},
        {"realloc that moves",
         [](void* block, std::size_t size) {
             return std::realloc(block, size * 4);
         }},
        {"reallocarray that moves",
         [](void* block, std::size_t size) {
             return reallocarray(block, size / 4, 16);
         }},
    };
    for (const Road& road : roads)
        for (const std::size_t size : {64u, 4000u}) {
            void* block = std::malloc(size);
            void* after = std::malloc(64); // keeps the block from joining the heap's top
            ASSERT_TRUE(block && after);
            fill(block, 0, size, 4);
            void* kept = road.free(block, size);
            EXPECT_NE(kept, block) << road.name;
            EXPECT_EQ(markersIn(block, 0, size), 0u) << road.name << ", " << size << " bytes";
            std::free(kept);
            std::free(after);
        }
}

TEST(ZeroingFree, LockedPagesOfAFreedBlockAreZeroedByHand) {
    keepLargeBlocksOnTheHeap();
    constexpr std::size_t size = 1 << 20;
    void* block = std::malloc(size);
    void* after = std::malloc(64); // keeps the freed block from joining the heap's top
    ASSERT_TRUE(block && after);
    fill(block, 0, size, 1);
    if (mlock(block, size) != 0)
        GTEST_SKIP() << "cannot lock 1 MiB: " << std::strerror(errno);
    std::free(block);
    const std::size_t left = markersIn(block, 0, size);
    munlock(block, size);
    std::free(after);
    EXPECT_EQ(left, 0u);
}

// A block that moves gets half its size again as room: growing it to n bytes
// moves it fewer than log1.5(n / 16) + 2 times, whatever the steps.
TEST(ZeroingFree, GrowthInSmallStepsMovesABlockLogarithmicallyOften) {
    keepLargeBlocksOnTheHeap();
    constexpr std::size_t largest = 1 << 20;
    char* block = nullptr;
    int moves = 0;
    for (std::size_t size = 16; size <= largest; size += 16) {
        char* grown = static_cast<char*>(std::realloc(block, size));
        ASSERT_TRUE(grown);
        moves += grown != block;
        block = grown;
        fill(block, size - 16, size, 2);
    }
    EXPECT_EQ(markersIn(block, 0, largest), largest / 8) << "the contents moved with the block";
    std::free(block);
    EXPECT_LE(moves, 29);
}

TEST(ZeroingFree, AShrunkMappedBlockKeepsNothingPastItsNewEnd) {
    mapBlocksFrom(128 * 1024);
    constexpr std::size_t size = 512 * 1024, kept = size / 2 + 8;
    void* block = std::malloc(size);
    ASSERT_TRUE(block);
    fill(block, 0, size, 3);
    void* shrunk = std::realloc(block, kept);
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(markersIn(shrunk, 0, kept), kept / 8);
    EXPECT_EQ(markersIn(shrunk, kept, malloc_usable_size(shrunk)), 0u);
    std::free(shrunk);
}

// Blocks of every size, small to mapped, grown, shrunk and freed at random:
// each keeps its bytes up to its size, and after a shrink none of its own bytes
// stay past the new end.
TEST(ZeroingFree, BlocksKeepTheirBytesAndNothingPastTheirEndUnderStress) {
    mapBlocksFrom(512 * 1024);
    std::mt19937 random(36);
    struct Block {
        void* data = nullptr;
        std::size_t size = 0;
    };
    std::vector<Block> blocks(48);
    const std::size_t sizes[] = {24, 200, 4000, 70'000, 300'000, 700'000};
    for (int round = 0; round < 1000; ++round) {
        const unsigned slot = unsigned(random() % blocks.size());
        Block& block = blocks[slot];
        const std::size_t scale = sizes[random() % std::size(sizes)];
        const std::size_t size = (scale / 2 + random() % scale) & ~std::size_t(7);
        void* moved = std::realloc(block.data, size);
        ASSERT_TRUE(moved);
        const std::size_t kept = std::min(block.size, size);
        ASSERT_EQ(markersIn(moved, 0, kept), kept / 8) << "round " << round;
        if (size < block.size)
            ASSERT_EQ(markersIn(moved, size, malloc_usable_size(moved)), 0u) << "round " << round;
        // Every block's words carry its slot, so a moved one is rewritten under it.
        fill(moved, 0, size, slot);
        block = {moved, size};
        if (random() % 8 == 0) {
            std::free(block.data);
            block = {};
        }
    }
    for (Block& block : blocks)
        std::free(block.data);
}

struct ProbeRun {
    int status = -1;
    std::string errors;
};

// The probe program with `environment` added, and what it wrote on stderr.
ProbeRun runProbe(const std::vector<std::string>& environment) {
    std::vector<std::string> variables(environment);
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    char probe[] = QUIVENTRA_ZEROING_FREE_PROBE;
    char* argv[] = {probe, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, probe, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(errors[1]);
    ProbeRun run;
    char buffer[512];
    for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;)
        run.errors.append(buffer, std::size_t(got));
    close(errors[0]);
    if (spawned == 0)
        waitpid(pid, &run.status, 0);
    return run;
}

TEST(ZeroingFree, AnotherAllocatorIsLeftAloneWithOneLine) {
    constexpr char debugAllocator[] = "/lib/x86_64-linux-gnu/libc_malloc_debug.so.0";
    if (access(debugAllocator, R_OK) != 0)
        GTEST_SKIP() << "no " << debugAllocator;
    const ProbeRun own = runProbe({});
    EXPECT_TRUE(WIFEXITED(own.status) && WEXITSTATUS(own.status) == 0) << own.status;
    EXPECT_EQ(own.errors, "");

    const ProbeRun debug = runProbe({"MALLOC_CHECK_=3", std::string("LD_PRELOAD=") + debugAllocator});
    EXPECT_TRUE(WIFEXITED(debug.status) && WEXITSTATUS(debug.status) == 0) << debug.errors;
    EXPECT_EQ(debug.errors, "quiventra: the memory allocator is not glibc's own; "
                            "freed memory is not zeroed\n");
}

} // namespace
