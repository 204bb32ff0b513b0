#pragma once

#include <vector>

namespace devserver {

// An epoll set of descriptors watched for reading, each with a tag it is reported by, and a
// wake-up that any thread may ring to end a wait early.
class Poller {
public:
    Poller();
    ~Poller();
    Poller(const Poller&) = delete;
    Poller& operator=(const Poller&) = delete;

    // `once`: the descriptor is reported once, then not again until rearm().
    void watch(int fd, void* tag, bool once);
    void rearm(int fd, void* tag); // from any thread
    void forget(int fd);
    void wake(); // from any thread

    // Waits up to `timeoutMs` (-1: without limit) and puts the tags of the ready descriptors in
    // `ready`; a wake-up adds none.
    void wait(int timeoutMs, std::vector<void*>& ready);

private:
    int epoll_ = -1;
    int wake_ = -1; // an eventfd
};

} // namespace devserver
