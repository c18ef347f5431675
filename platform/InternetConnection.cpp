/*
 * Answers the Win32-style connected-state query from the machine's own interfaces, without network
 * traffic: an address that is not unspecified, loopback or link-local, on an interface that is up,
 * running and not loopback, counts as a LAN connection. Tests can fix the answer through one
 * atomic word that each query reads first.
 */
#include "platform/InternetConnection.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdint>

namespace platform {
namespace {

// Bit 32 set: a fixed answer in the low 32 bits.
std::atomic<std::uint64_t> g_fixed{0};
// One atomic word holds both flag and value; a fixed 0 is stored as 0x100000000, apart from 0,
// which means detect.
constexpr std::uint64_t kFixedBit = std::uint64_t{1} << 32;

bool IsRoutableIPv4(const sockaddr_in& address) {
    const std::uint32_t host = ntohl(address.sin_addr.s_addr);
    const std::uint32_t first = host >> 24;
    return host != 0 && first != 127 && (host >> 16) != 0xA9FE;  // 169.254/16
}

bool IsRoutableIPv6(const sockaddr_in6& address) {
    const in6_addr& bytes = address.sin6_addr;
    return !IN6_IS_ADDR_UNSPECIFIED(&bytes) && !IN6_IS_ADDR_LOOPBACK(&bytes) && !IN6_IS_ADDR_LINKLOCAL(&bytes);
}

bool HasOutsideInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    // Stops at the first address that qualifies.
    for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        found = IsConnectionAddress(entry->ifa_flags, entry->ifa_addr);
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

bool IsConnectionAddress(unsigned interfaceFlags, const sockaddr* address) {
    // getifaddrs can list an interface with no address.
    if (!address || !(interfaceFlags & IFF_UP) || !(interfaceFlags & IFF_RUNNING) || (interfaceFlags & IFF_LOOPBACK)) {
        return false;
    }
    switch (address->sa_family) {
    case AF_INET: return IsRoutableIPv4(*reinterpret_cast<const sockaddr_in*>(address));
    case AF_INET6: return IsRoutableIPv6(*reinterpret_cast<const sockaddr_in6*>(address));
    default: return false;
    }
}

bool InternetGetConnectedState(DWORD* flags, DWORD) {
    const std::uint64_t fixed = g_fixed.load();
    DWORD state = 0;
    if (fixed & kFixedBit) {
        state = static_cast<DWORD>(fixed);
    } else if (HasOutsideInterface()) {
        state = INTERNET_CONNECTION_LAN;
    }
    if (flags) *flags = state;
    return state != 0;
}

bool HasInternetConnection() {
    DWORD flags = 0;
    // Only a fixed answer can carry the offline bit; detection gives LAN alone.
    return InternetGetConnectedState(&flags, 0) && (flags & INTERNET_CONNECTION_OFFLINE) == 0;
}

namespace internet_test {
void SetConnectedState(std::optional<DWORD> flags) {
    // nullopt stores 0, which brings interface detection back.
    g_fixed.store(flags ? (kFixedBit | *flags) : 0);
}
}  // namespace internet_test

}  // namespace platform
