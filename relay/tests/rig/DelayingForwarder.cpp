/*
 * Relays each accepted loopback connection to the target port through two pump threads, one per
 * direction. Each pump queues what it reads and delivers it once oneWay_ has passed since it
 * arrived. The acceptor thread builds each Link under mutex_ and starts its pumps. The pumps work
 * on the raw descriptors, which stay open because links_ keeps every Link until the object goes.
 * Closing wakeWrite_ makes wakeRead_ readable for every poll at once, which ends the acceptor and
 * all pumps so the destructor can join them.
 */
#include "rig/DelayingForwarder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <stdexcept>
#include <string>

namespace kvtest {

namespace {

using Clock = std::chrono::steady_clock;

// A chunk is held at most this long past its due time for a slow reader.
constexpr std::chrono::seconds kWriteLimit{10};

UniqueFd ConnectTo(std::uint16_t port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return fd;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) fd.reset();
    return fd;
}

// Waits until fd has the events, or wake ends, for at most limit.
bool WaitOn(int fd, short events, int wake, std::chrono::milliseconds limit) {
    pollfd fds[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
    const int n = ::poll(fds, 2, static_cast<int>(limit.count()));
    // Any activity on the wake pipe, including its end-of-file once wakeWrite_ is closed, gives
    // false even if fd is ready too; a time-out (n == 0) or a poll error also gives false.
    return n > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

}  // namespace

struct DelayingForwarder::Link {
    UniqueFd client;
    UniqueFd server;
};

DelayingForwarder::DelayingForwarder(std::uint16_t target, std::chrono::milliseconds oneWay)
    : target_(target), oneWay_(oneWay) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    wakeRead_.reset(pipeFds[0]);
    wakeWrite_.reset(pipeFds[1]);
    listener_ = ListenOnAnyLoopbackPort(64, port_);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

DelayingForwarder::~DelayingForwarder() {
    // Closing the write end first wakes the acceptor and every pump; joining before it would wait
    // out their two-minute idle limits.
    wakeWrite_.reset();
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& pump : pumps_) pump.join();
}

std::size_t DelayingForwarder::Accepted() const {
    std::lock_guard lock(mutex_);
    return links_.size();
}

void DelayingForwarder::AcceptLoop() {
    for (;;) {
        if (!WaitOn(listener_.get(), POLLIN, wakeRead_.get(), std::chrono::minutes(2))) return;
        UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client) continue;
        std::lock_guard lock(mutex_);
        // Past the limit the client goes out of scope here and is closed at once, and no connect
        // to the target is made; the connect below runs with mutex_ held.
        if (links_.size() >= kMaxConnections) continue;
        UniqueFd server = ConnectTo(target_);
        if (!server) continue;
        auto link = std::make_unique<Link>(Link{std::move(client), std::move(server)});
        const int c = link->client.get();
        const int s = link->server.get();
        links_.push_back(std::move(link));
        // Each thread shuts down only the write side of its own destination, so a connection
        // half-closed in one direction keeps flowing in the other.
        pumps_.emplace_back([this, c, s] { Pump(c, s); });
        pumps_.emplace_back([this, c, s] { Pump(s, c); });
    }
}

void DelayingForwarder::Pump(int from, int to) {
    struct Chunk {
        Clock::time_point due;
        std::string bytes;  // empty: the sender closed its side
    };
    std::deque<Chunk> held;
    bool ended = false;
    while (!ended || !held.empty()) {
        const Clock::time_point now = Clock::now();
        // Chunks are queued with the receive time plus the constant oneWay_ on a steady clock, so
        // due times never decrease and the front is the next one due.
        if (!held.empty() && held.front().due <= now) {
            Chunk chunk = std::move(held.front());
            held.pop_front();
            // An empty chunk is the end marker: the receiver sees end-of-file only after all
            // earlier data, one delay after the sender closed.
            if (chunk.bytes.empty()) {
                ::shutdown(to, SHUT_WR);
                continue;
            }
            std::size_t sent = 0;
            while (sent < chunk.bytes.size()) {
                // Each partial write waits up to kWriteLimit for room; a slower reader, or the
                // wake, ends this pump with the rest undelivered.
                if (!WaitOn(to, POLLOUT, wakeRead_.get(), kWriteLimit)) return;
                const ssize_t n = ::send(to, chunk.bytes.data() + sent, chunk.bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    ::shutdown(from, SHUT_RD);
                    return;
                }
                sent += static_cast<std::size_t>(n);
            }
            continue;
        }
        // Rounded up so the poll does not end just before the front chunk is due; e.g. 0.4 ms left
        // waits 1 ms rather than 0 ms, which would loop without sleeping.
        const auto wait = held.empty() ? std::chrono::milliseconds(std::chrono::minutes(2))
                                       : std::chrono::ceil<std::chrono::milliseconds>(held.front().due - now);
        // After the end marker is queued only held chunks remain, so only the wake pipe is watched
        // until the next due time.
        if (ended) {
            pollfd wake{wakeRead_.get(), POLLIN, 0};
            if (::poll(&wake, 1, static_cast<int>(wait.count())) != 0) return;
            continue;
        }
        pollfd fds[2] = {{from, POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
        const int n = ::poll(fds, 2, static_cast<int>(wait.count()));
        if (n < 0 || fds[1].revents != 0) return;
        // Two minutes with nothing read and nothing held ends the pump.
        if (n == 0 && held.empty()) return;
        if (fds[0].revents == 0) continue;
        char buffer[16384];
        const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
        if (got <= 0) {
            ended = true;
            // A recv error is treated like end-of-file: both queue the end marker with the same
            // delay as data.
            held.push_back({Clock::now() + oneWay_, {}});
        } else {
            held.push_back({Clock::now() + oneWay_, std::string(buffer, static_cast<std::size_t>(got))});
        }
    }
}

}  // namespace kvtest
