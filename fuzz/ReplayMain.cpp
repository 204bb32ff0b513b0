// Runs a fuzz target over every file of its corpus, so the corpus is replayed as a normal test.
// The replay runs under an alarm that rings every few hundred microseconds, with a handler installed
// without SA_RESTART, as libFuzzer's -timeout installs its own: a blocking call of a target that does
// not survive a signal fails the replay, not only a long fuzzing run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <signal.h>
#include <sys/time.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void ringAlarmOften() {
    struct sigaction action = {};
    action.sa_handler = [](int) {
    };
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    const itimerval often{{0, 300}, {0, 300}};
    setitimer(ITIMER_REAL, &often, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    ringAlarmOften();
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
