/*
 * Gives connections a graceful close on a thread of their own. LingerAndClose hands a copy of the
 * descriptor to one SocketLinger per process. Hand shuts the copy's sending down, queues it, and
 * wakes the thread through an eventfd. Run moves each queued descriptor into its epoll with a
 * deadline and byte budget, then discards input until the peer ends, fails, overruns the budget or
 * runs out of time. Each close is then reported to WatchDescriptorClosed. The queue (handed_) and
 * the lingering set (lingering_) are shared under mutex_.
 */
#include "platform/SocketLinger.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/ForkSafeInstance.h"
#include "platform/SocketWatch.h"

namespace platform::detail {

namespace {

using Clock = std::chrono::steady_clock;

// One ForkSafeInstance: its thread may still close while the process exits.
// Its own thread waits on an epoll of the lingering connections, so that a
// slow peer holds up nobody else's close.
class SocketLinger {
public:
    // The limit counts both queued and lingering descriptors, so 256 in all; on false the caller
    // keeps and closes fd itself. The eventfd write happens after the unlock and only serves to
    // make Run reach its swap of handed_.
    bool Hand(int fd) {
        std::unique_lock lock(mutex_);
        if (static_cast<int>(lingering_.size() + handed_.size()) >= kMaxLingering) return false;
        if (!started_ && !Start()) return false;
        // The peer gets the end right after the last byte it was sent.
        ::shutdown(fd, SHUT_WR);
        handed_.push_back(fd);
        lock.unlock();
        const std::uint64_t one = 1;
        static_cast<void>(::write(wake_, &one, sizeof one));
        return true;
    }

    // The mutex is rebuilt in place because the parent's thread may have held it at fork time.
    // With started_ cleared, the next Hand starts a new thread in the child.
    void AfterForkInChild() {
        // The child has copies of the descriptors but not the thread.
        new (&mutex_) std::mutex;
        for (const int fd : handed_) ::close(fd);
        for (const auto& [fd, linger] : lingering_) ::close(fd);
        handed_.clear();
        lingering_.clear();
        if (started_) {
            ::close(epoll_);
            ::close(wake_);
        }
        started_ = false;
    }

private:
    // until is set in Begin; bytesLeft counts down from kLingerBytes (4 MiB) in Drain.
    struct Linger {
        Clock::time_point until;
        long bytesLeft = kLingerBytes;
    };

    // On any failure both descriptors are closed and started_ stays false, so a later Hand tries
    // again. The eventfd is non-blocking so Run's read of it cannot stall.
    bool Start() {
        const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
        const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = wake;
        if (epoll < 0 || wake < 0 || ::epoll_ctl(epoll, EPOLL_CTL_ADD, wake, &ev) != 0) {
            if (epoll >= 0) ::close(epoll);
            if (wake >= 0) ::close(wake);
            return false;
        }
        epoll_ = epoll;
        wake_ = wake;
        try {
            std::thread([this, epoll, wake] { Run(epoll, wake); }).detach();
        } catch (const std::system_error&) {
            ::close(epoll);
            ::close(wake);
            return false;
        }
        started_ = true;
        return true;
    }

    // The thread never returns. Ready sockets are drained first, then newly handed ones
    // registered, then deadlines checked. Reading the eventfd only resets its counter.
    void Run(int epoll, int wake) {
        std::vector<int> taken;
        epoll_event ready[64];
        for (;;) {
            // With nothing lingering, WaitMs gives -1 and the thread sleeps until Hand writes the
            // eventfd.
            const int count = ::epoll_wait(epoll, ready, 64, WaitMs());
            for (int i = 0; i < count; ++i) {
                if (ready[i].data.fd == wake) {
                    std::uint64_t value = 0;
                    static_cast<void>(::read(wake, &value, sizeof value));
                    continue;
                }
                Drain(epoll, ready[i].data.fd);
            }
            {
                std::lock_guard lock(mutex_);
                // The swap lets the epoll_ctl calls in Begin run without holding the lock.
                taken.swap(handed_);
            }
            for (const int fd : taken) Begin(epoll, fd);
            taken.clear();
            CloseExpired(epoll);
        }
    }

    // A failed registration closes at once; Finish with -1 skips the epoll removal. Draining right
    // away takes input or an end that came before registration.
    void Begin(int epoll, int fd) {
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.fd = fd;
        if (::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev) != 0) {
            Finish(-1, fd);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            lingering_[fd] = Linger{Clock::now() + std::chrono::milliseconds(kLingerMs)};
        }
        Drain(epoll, fd);
    }

    // Takes what the peer sent; closes once it ended, failed or sent more
    // than the bound.
    void Drain(int epoll, int fd) {
        // Only the linger thread reaches Drain, so one static buffer serves every socket.
        static char scratch[64 * 1024];
        for (;;) {
            const ssize_t n = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            // n == 0 is the peer's end and any other error also ends the linger. With 64 KiB
            // reads, 64 full reads use up the 4 MiB budget.
            bool done = n <= 0;
            if (!done) {
                std::lock_guard lock(mutex_);
                const auto it = lingering_.find(fd);
                done = it == lingering_.end() || (it->second.bytesLeft -= n) <= 0;
            }
            if (done) {
                Finish(epoll, fd);
                return;
            }
        }
    }

    void CloseExpired(int epoll) {
        std::vector<int> expired;
        {
            std::lock_guard lock(mutex_);
            const Clock::time_point now = Clock::now();
            for (const auto& [fd, linger] : lingering_) {
                if (linger.until <= now) expired.push_back(fd);
            }
        }
        for (const int fd : expired) Finish(epoll, fd);
    }

    int WaitMs() {
        std::lock_guard lock(mutex_);
        if (lingering_.empty()) return -1;
        Clock::time_point first = Clock::time_point::max();
        for (const auto& [fd, linger] : lingering_) first = std::min(first, linger.until);
        // Rounding up avoids waking just before the deadline: 1.2 ms left gives 2 ms. A passed
        // deadline gives 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
        return static_cast<int>(std::max<long long>(left, 0));
    }

    // The socket leaves the epoll before its number is freed. The closed-descriptor report lets
    // listeners starved of descriptors try accepting again.
    void Finish(int epoll, int fd) {
        if (epoll >= 0) {
            epoll_event ev{};
            ::epoll_ctl(epoll, EPOLL_CTL_DEL, fd, &ev);
        }
        {
            std::lock_guard lock(mutex_);
            lingering_.erase(fd);
        }
        ::close(fd);
        WatchDescriptorClosed();
    }

    std::mutex mutex_;
    std::vector<int> handed_;
    std::unordered_map<int, Linger> lingering_;
    bool started_ = false;
    int epoll_ = -1;
    int wake_ = -1;
};

}  // namespace

bool InputUnread(int fd) {
    int waiting = 0;
    // A failed FIONREAD counts as nothing unread.
    return ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0;
}

bool LingerAndClose(int fd) {
    // The connection lingers on a copy of the descriptor, so that the
    // program's number is free at once, as after any close.
    const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (kept < 0) return false;
    if (!ForkSafeInstance<SocketLinger>().Hand(kept)) {
        ::close(kept);
        return false;
    }
    ::close(fd);
    WatchDescriptorClosed();
    return true;
}

}  // namespace platform::detail
