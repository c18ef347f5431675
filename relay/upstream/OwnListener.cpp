#include "relay/upstream/OwnListener.h"

#include <atomic>
#include <cstdint>

namespace {

// Address in the high half, port in the low one; 0 while nothing listens.
std::atomic<std::uint64_t> ownListener{0};

std::uint64_t Endpoint(platform::DWORD ip, int port) {
    return (std::uint64_t{ip} << 32) | static_cast<std::uint32_t>(port);
}

}  // namespace

void RememberOwnListener(platform::DWORD ip, int port) { ownListener.store(Endpoint(ip, port)); }

void ForgetOwnListener() { ownListener.store(0); }

bool IsOwnListener(platform::DWORD ip, int port) {
    const std::uint64_t own = ownListener.load();
    return own != 0 && own == Endpoint(ip, port);
}
