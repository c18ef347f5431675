// Interactive programs (chat, shells, FTP control connections) send small
// pieces and wait for the answer. The relay passes each piece on as it
// comes: both of its sockets of an open connection send every write at
// once, or a piece behind an unacknowledged one waits for the peer's
// delayed acknowledgement. The engine runs in the test program, so its
// sockets are found among the program's own descriptors.

#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/eProxyType.h"
#include "engine/EngineFixture.h"
#include "rig/FakeUpstream.h"
#include "rig/LoopbackClient.h"
#include "rig/LoopbackRig.h"
#include "socks/SocksBytes.h"

namespace {

using namespace std::chrono_literals;
using kvtest::FakeScript;
using kvtest::FakeUpstream;
using kvtest::LoopbackClient;
using namespace sockstest;

enum class Protocol { Connect, Socks4, Socks5 };

struct SmallWritesCase {
    int listener;
    Protocol protocol;
    bool throughDante;  // a SOCKS5 firewall proxy (danted) on the road
};

std::string Label(const SmallWritesCase& c) {
    static const char* const kNames[] = {"connect", "socks4", "socks5"};
    return "listener" + std::to_string(c.listener) + "_" + kNames[static_cast<int>(c.protocol)] +
           (c.throughDante ? "_throughDante" : "_direct");
}

std::string CaseName(const testing::TestParamInfo<SmallWritesCase>& info) { return Label(info.param); }

void PrintTo(const SmallWritesCase& c, std::ostream* out) { *out << Label(c); }

TunnelOpening Opening(Protocol protocol, std::uint16_t port) {
    switch (protocol) {
    case Protocol::Connect: return ConnectOpening(port);
    case Protocol::Socks4: return Socks4Opening(port);
    case Protocol::Socks5: return Socks5Opening(port);
    }
    return {};
}

std::string ReadExactly(LoopbackClient& client, std::size_t n) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
        if (client.ReadSome(got, 1s, n - got.size()) == LoopbackClient::Read::Closed) break;
    }
    return got;
}

std::uint16_t PortOf(const sockaddr_in& address) { return ntohs(address.sin_port); }

struct TcpEnds {
    std::uint16_t local = 0;
    std::uint16_t peer = 0;
    bool noDelay = false;
};

// The connected IPv4 TCP sockets among the program's descriptors.
std::vector<TcpEnds> ConnectedSockets() {
    std::vector<TcpEnds> found;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder) return found;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == ::dirfd(folder)) continue;
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            local.sin_family != AF_INET ||
            ::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
            continue;
        }
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        if (::getsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_NODELAY, &noDelay, &size) != 0) continue;
        found.push_back({PortOf(local), PortOf(peer), noDelay != 0});
    }
    ::closedir(folder);
    return found;
}

std::optional<TcpEnds> Find(const std::vector<TcpEnds>& sockets, std::uint16_t local, std::uint16_t peer) {
    for (const TcpEnds& s : sockets) {
        if ((local == 0 || s.local == local) && (peer == 0 || s.peer == peer)) return s;
    }
    return std::nullopt;
}

class SmallWritesTest : public srvtest::EngineTest, public testing::WithParamInterface<SmallWritesCase> {
protected:
    ~SmallWritesTest() override { StopEngine(); }

    kvtest::LoopbackRig rig_;
};

TEST_P(SmallWritesTest, BothSocketsOfAnOpenTunnelSendEachWriteAtOnce) {
    const SmallWritesCase& c = GetParam();
    std::uint16_t firewallPort = 0;
    if (c.throughDante) firewallPort = rig_.StartDante().port();
    FakeUpstream destination({FakeScript().Echo()});
    StartRunningEngine({.adjust = [&](CSettings& s) {
        s.getPrivacySettings()->mListenerType = c.listener;
        if (firewallPort != 0) srvtest::UseLoopbackFirewall(s, firewallPort, PROXY_TYPE_SOCKS5);
    }});

    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    const TunnelOpening opening = Opening(c.protocol, destination.port());
    ASSERT_TRUE(client.SendAll(opening.request));
    ASSERT_EQ(ReadExactly(client, opening.answer).size(), opening.answer);
    // One line there and back: the tunnel is open on both legs.
    ASSERT_TRUE(client.SendAll("PING :kv\r\n"));
    ASSERT_EQ(ReadExactly(client, 10), "PING :kv\r\n");

    const std::vector<TcpEnds> sockets = ConnectedSockets();
    // The client's leg: the relay's end is the one on the listener's port.
    const std::optional<TcpEnds> clientLeg = Find(sockets, port(), 0);
    ASSERT_TRUE(clientLeg.has_value());
    EXPECT_TRUE(clientLeg->noDelay) << "the socket towards the client";
    // The upstream leg: the relay's end whose peer is the first hop.
    const std::optional<TcpEnds> upstreamLeg = Find(sockets, 0, c.throughDante ? firewallPort : destination.port());
    ASSERT_TRUE(upstreamLeg.has_value());
    EXPECT_TRUE(upstreamLeg->noDelay) << "the socket towards the upstream";
}

INSTANTIATE_TEST_SUITE_P(Listeners, SmallWritesTest,
                         testing::Values(SmallWritesCase{2, Protocol::Connect, false},
                                         SmallWritesCase{4, Protocol::Socks4, false},
                                         SmallWritesCase{5, Protocol::Socks5, false},
                                         SmallWritesCase{5, Protocol::Socks5, true},
                                         SmallWritesCase{6, Protocol::Socks4, false},
                                         SmallWritesCase{6, Protocol::Socks5, false},
                                         SmallWritesCase{6, Protocol::Connect, true}),
                         CaseName);

}  // namespace
