/*
 * Wraps a Linux epoll set so that a waiting thread learns which descriptors can be read. An
 * eventfd sits in the same set, tagged with the address of `wake_`, so a write to it from another
 * thread ends the wait.
 */
#include "devserver/Poller.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace devserver {

namespace {

void check(int result, const char* what) {
    if (result < 0)
        throw std::system_error(errno, std::generic_category(), what);
}

epoll_event eventFor(void* tag, bool once) {
    epoll_event event{};
    // One-shot disables a descriptor after its event but leaves it in the set, which is why
    // rearm() modifies the entry instead of adding it.
    event.events = EPOLLIN | (once ? EPOLLONESHOT : 0);
    event.data.ptr = tag;
    return event;
}

} // namespace

Poller::Poller() {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    check(epoll_, "epoll_create1");
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    check(wake_, "eventfd");
    watch(wake_, &wake_, false);
}

Poller::~Poller() {
    ::close(wake_);
    ::close(epoll_);
}

void Poller::watch(int fd, void* tag, bool once) {
    epoll_event event = eventFor(tag, once);
    check(epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event), "epoll_ctl");
}

void Poller::rearm(int fd, void* tag) {
    epoll_event event = eventFor(tag, true);
    epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event);
}

void Poller::forget(int fd) {
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
}

void Poller::wake() {
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
}

void Poller::wait(int timeoutMs, std::vector<void*>& ready) {
    ready.clear();
    std::array<epoll_event, 128> events{};
    const int count = epoll_wait(epoll_, events.data(), int(events.size()), timeoutMs);
    // A signal leaves `count` at -1: the loop is skipped and the caller gets an empty list.
    if (count < 0 && errno != EINTR)
        check(count, "epoll_wait");
    for (int i = 0; i < count; ++i) {
        void* tag = events[std::size_t(i)].data.ptr;
        if (tag != &wake_) {
            ready.push_back(tag);
            continue;
        }
        // The read sets the counter back to zero; otherwise later waits would return at once.
        std::uint64_t wakes = 0;
        (void)!::read(wake_, &wakes, sizeof wakes);
    }
}

} // namespace devserver
