#include "QuiventraKit/platform/ProcessProtection.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace quiventra;

// Once applied, no other process of the user may attach or read this one's memory, no crash writes
// a core, and the process still reads its own memory (as the memory scans of the tests do).
TEST(ProcessProtection, ClosesTheProcessToOthersAndToCoreFiles) {
    EXPECT_EQ(ProcessProtection::apply(), QString());

    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    rlimit core{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    EXPECT_EQ(core.rlim_cur, 0u);
    EXPECT_EQ(core.rlim_max, 0u);

    std::ifstream ownMemory("/proc/self/mem", std::ios::binary);
    ASSERT_TRUE(ownMemory);
    static const char marker[] = "still readable by itself";
    ownMemory.seekg(reinterpret_cast<std::streamoff>(marker));
    std::string read(sizeof marker - 1, '\0');
    ownMemory.read(read.data(), std::streamsize(read.size()));
    EXPECT_EQ(read, marker);
}
