// Which interface addresses make the machine count as connected.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/InternetConnection.h"

namespace {

// sockaddr_storage has room for either address family, and it is zeroed on creation, so fields
// that Make leaves unset, such as the port, stay 0.
struct Address {
    sockaddr_storage storage{};
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// Tries the text as IPv4 first and then as IPv6. Any other text, such as "link-layer", gives an
// address of family AF_PACKET with no IP part, so a family that is not IP is tested as well.
Address Make(const char* text) {
    Address address;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
    if (inet_pton(AF_INET, text, &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
    } else if (inet_pton(AF_INET6, text, &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
    } else {
        address.storage.ss_family = AF_PACKET;
    }
    return address;
}

TEST(InternetConnectionTest, OnlyAnAddressBeyondTheLinkOnARunningInterfaceCounts) {
    // Both flags are needed: the rows near the end show that either flag alone does not count.
    constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
    const struct {
        unsigned flags;
        const char* address;
        bool counts;
    } cases[] = {
        {kUp, "192.168.1.20", true},
        {kUp, "10.0.0.5", true},
        {kUp, "2001:db8::5", true},
        {kUp, "fd00::2", true},
        // All an interface has when its network gave it nothing.
        {kUp, "169.254.10.1", false},
        {kUp, "fe80::1", false},
        {kUp, "0.0.0.0", false},
        {kUp, "::", false},
        {kUp | IFF_LOOPBACK, "127.0.0.1", false},
        {kUp, "127.0.0.2", false},
        {kUp, "::1", false},
        // Cable out or access point lost: up but not running.
        {IFF_UP, "192.168.1.20", false},
        {IFF_RUNNING, "192.168.1.20", false},
        {kUp, "link-layer", false},
    };
    for (const auto& c : cases) {
        const Address address = Make(c.address);
        EXPECT_EQ(platform::IsConnectionAddress(c.flags, address.get()), c.counts) << c.address << " " << c.flags;
    }
    // A null address must give false, not a crash.
    EXPECT_FALSE(platform::IsConnectionAddress(kUp, nullptr));
}

}  // namespace
