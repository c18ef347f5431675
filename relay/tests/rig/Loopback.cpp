#include "rig/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <random>
#include <stdexcept>

namespace kvtest {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this check a self-move would close the descriptor it keeps.
    if (this != &other) {
        reset(other.release());
    }
    return *this;
}

int UniqueFd::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    // The default -1 leaves the object empty.
    fd_ = fd;
}

namespace {

// A socket bound to a port of 127.0.0.1 chosen by the system, and the port.
std::uint16_t BindAnyLoopbackPort(UniqueFd& fd, int typeFlags = 0) {
    fd.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | typeFlags, 0));
    if (!fd) {
        throw std::runtime_error("cannot make a socket for a free port");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding port 0 lets the kernel pick; getsockname then reads back which port it gave.
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot bind a free loopback port");
    }
    return ntohs(address.sin_port);
}

// The first port the system gives to outgoing connections.
int FirstEphemeralPort() {
    int first = 32768;
    int last = 0;
    if (std::FILE* range = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        // Falls back to 32768 when the file is missing or does not hold two numbers.
        if (std::fscanf(range, "%d %d", &first, &last) != 2) first = 32768;
        std::fclose(range);
    }
    return first;
}

bool BindsLoopbackPort(std::uint16_t port) {
    const UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // The trial socket closes on return, so the port is free again and nothing holds it.
    return ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

std::uint16_t FreeLoopbackPort() {
    // Below the ports of outgoing connections: the many connections of the
    // tests running beside this one cannot take it before its listener does.
    constexpr int kLowest = 10000;
    const int below = FirstEphemeralPort();
    // Drawing happens only with more than 1000 ports between 10000 and the ephemeral range; e.g.
    // with the range starting at 32768, ports 10000 to 32767 are drawn from.
    if (below > kLowest + 1000) {
        // Seeded with the process id and random_device so sequences differ between processes; the
        // one generator is shared by all threads under pickMutex.
        static std::minstd_rand pick(static_cast<unsigned>(::getpid()) ^ std::random_device{}());
        static std::mutex pickMutex;
        std::lock_guard lock(pickMutex);
        for (int attempt = 0; attempt < 64; ++attempt) {
            const auto port = static_cast<std::uint16_t>(kLowest + pick() % static_cast<unsigned>(below - kLowest));
            if (BindsLoopbackPort(port)) return port;
        }
    }
    // After 64 taken draws, or with a low ephemeral range, the kernel picks the port.
    UniqueFd fd;
    return BindAnyLoopbackPort(fd);
}

// fd_ is declared before port_, so it is constructed when port_'s initializer binds it; it stays
// bound and never listens.
RefusingPort::RefusingPort() : port_(BindAnyLoopbackPort(fd_)) {}

UniqueFd ListenOnAnyLoopbackPort(int backlog, std::uint16_t& port, int typeFlags) {
    UniqueFd fd;
    port = BindAnyLoopbackPort(fd, typeFlags);
    if (::listen(fd.get(), backlog) != 0) throw std::runtime_error("cannot listen on a loopback port");
    return fd;
}

std::string LoopbackAddress(std::uint16_t port) {
    return std::string(kLoopbackHost) + ":" + std::to_string(port);
}

std::uint32_t LoopbackNetworkOrder() {
    return htonl(INADDR_LOOPBACK);
}

}  // namespace kvtest
