#pragma once
// A forwarder on 127.0.0.1 (a port of its own, picked by the kernel) in
// front of a peer on another loopback port, holding every chunk it carries
// for a fixed delay in each direction, in order: a peer as far away as a
// proxy on the internet. Connections beyond kMaxConnections are closed at
// once; every wait is bounded; the destructor closes everything and joins
// its threads.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "rig/Loopback.h"

namespace kvtest {

class DelayingForwarder {
public:
    static constexpr std::size_t kMaxConnections = 32;

    DelayingForwarder(std::uint16_t target, std::chrono::milliseconds oneWay);
    ~DelayingForwarder();
    DelayingForwarder(const DelayingForwarder&) = delete;
    DelayingForwarder& operator=(const DelayingForwarder&) = delete;

    std::uint16_t port() const { return port_; }
    std::size_t Accepted() const;

private:
    struct Link;

    void AcceptLoop();
    void Pump(int from, int to);

    std::uint16_t target_;
    std::chrono::milliseconds oneWay_;
    UniqueFd listener_;
    UniqueFd wakeRead_;
    UniqueFd wakeWrite_;  // closed to wake every wait
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Link>> links_;
    std::vector<std::thread> pumps_;
    std::thread acceptor_;
};

}  // namespace kvtest
