/*
 * Keeps a Windows-style event's signalled flag in a shared EventState under its mutex, with an
 * eventfd that Fd makes on first need and that is readable exactly while the flag is set. Event
 * holds that state through a shared_ptr and forwards Set, Reset and IsSignalled to it; waits use
 * Fd, Consume and Restore.
 */
#include "platform/Event.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "platform/DescriptorLimit.h"
#include "platform/EventState.h"

namespace platform {

namespace {

void Signal(int fd) {
    // A count of 1 makes the eventfd readable; Set writes only when the flag turns on, so the
    // count stays at most 1.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(fd, &one, sizeof one);
}

}  // namespace

EventState::EventState(bool manual, bool signalled) : manualReset(manual), signalled_(signalled) {}

EventState::~EventState() {
    if (fd_ >= 0) ::close(fd_);
}

int EventState::Fd() {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) {
        fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        // A number in the reserve is given back and fd_ stays -1, as after a failed eventfd, so
        // the next call tries again.
        if (detail::InDescriptorReserve(fd_)) {
            ::close(fd_);
            fd_ = -1;
        }
        // A record made signalled, or set before any wait, gets its count here so readability
        // matches the flag.
        if (fd_ >= 0 && signalled_) Signal(fd_);
    }
    return fd_;
}

void EventState::Drain() {
    // Runs with mutex_ held; one read of the nonblocking eventfd brings its count back to 0.
    if (fd_ < 0) return;
    std::uint64_t count = 0;
    [[maybe_unused]] const auto n = ::read(fd_, &count, sizeof count);
}

bool EventState::Set() {
    std::lock_guard lock(mutex_);
    if (!signalled_) {
        if (fd_ >= 0) Signal(fd_);
        signalled_ = true;
    }
    return true;
}

bool EventState::Reset() {
    std::lock_guard lock(mutex_);
    if (signalled_) {
        Drain();
        signalled_ = false;
    }
    return true;
}

bool EventState::IsSignalled() {
    std::lock_guard lock(mutex_);
    return signalled_;
}

bool EventState::Consume() {
    std::lock_guard lock(mutex_);
    if (!signalled_) return false;
    // A manual-reset event stays signalled for every waiter; only auto reset takes the signal.
    if (!manualReset) {
        Drain();
        signalled_ = false;
    }
    return true;
}

void EventState::Restore() {
    if (!manualReset) Set();
}

Event::Event(bool manualReset, bool initiallySignalled)
    : state_(std::make_shared<EventState>(manualReset, initiallySignalled)) {}

bool Event::Set() const {
    // False when there is no shared record.
    return state_ && state_->Set();
}

bool Event::Reset() const {
    return state_ && state_->Reset();
}

bool Event::IsSignalled() const {
    return state_ && state_->IsSignalled();
}

}  // namespace platform
