// Keys in locked memory: kept out of swap, a guard page past their end, and still given where the
// system refuses to lock any more.
#include "QuiventraKit/crypto/SecretBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <linux/capability.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace quiventra;

#if defined(__has_feature)
#define QUIVENTRA_HAS_ADDRESS_SANITIZER __has_feature(address_sanitizer)
#else
#define QUIVENTRA_HAS_ADDRESS_SANITIZER 0
#endif

namespace {

// The "Locked:" size in kB of the mapping that holds `address`, from /proc/self/smaps; -1 if none.
long lockedKilobytes(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inMapping = false;
    while (std::getline(smaps, line)) {
        unsigned long long begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &begin, &end) == 2)
            inMapping = begin <= at && at < end;
        else if (inMapping && line.rfind("Locked:", 0) == 0)
            return std::stol(line.substr(7));
    }
    return -1;
}

// Drops CAP_IPC_LOCK, which lets root lock memory past any limit, and allows no locked memory.
bool refuseLocking() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (__user_cap_data_struct& set : data)
        set.effective &= ~(1u << CAP_IPC_LOCK);
    const rlimit none{0, 0};
    return syscall(SYS_capset, &header, data) == 0 && setrlimit(RLIMIT_MEMLOCK, &none) == 0;
}

TEST(SecretBytes, AKeyLivesInLockedMemoryWithAGuardPagePastItsEnd) {
    SecretBytes key(32);
    ASSERT_NE(key.data(), nullptr);
    EXPECT_EQ(key.memory(), SecretBytes::Memory::locked);
    EXPECT_EQ(std::memcmp(key.data(), std::string(32, '\0').data(), 32), 0) << "zero-filled";
#if !defined(__SANITIZE_ADDRESS__) && !QUIVENTRA_HAS_ADDRESS_SANITIZER
    EXPECT_GT(lockedKilobytes(key.data()), 0); // AddressSanitizer turns mlock into a no-op
#endif
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile unsigned char*>(key.data() + 32)), "");
    const SecretBytes copy = key.clone();
    EXPECT_EQ(copy.memory(), SecretBytes::Memory::locked);
    EXPECT_NE(copy.data(), key.data());

    const SecretBytes text(4000, SecretBytes::Memory::heap);
    EXPECT_EQ(lockedKilobytes(text.data()), 0);
}

TEST(SecretBytes, AKeyIsGivenWhereTheSystemLocksNoMoreMemory) {
    EXPECT_EXIT(
        {
            if (!refuseLocking())
                std::_Exit(2);
            SecretBytes key = SecretBytes::copyOf(QByteArrayView("0123456789abcdef0123456789abcdef"));
            const bool unlocked = lockedKilobytes(key.data()) == 0;
            std::_Exit(key.view() == "0123456789abcdef0123456789abcdef" && unlocked ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
