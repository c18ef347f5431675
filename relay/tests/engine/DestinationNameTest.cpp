// Destinations as clients name them, through the whole engine: names that
// lead back into the relay, whatever road the upstream takes.

#include <gtest/gtest.h>
#include <netinet/in.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/Sockets.h"
#include "pool/PoolFixture.h"
#include "relay/engine/CProxyServer.h"
#include "common/eProxyType.h"
#include "rig/LoopbackClient.h"
#include "rig/LoopbackRig.h"

namespace {

using namespace std::chrono_literals;
using kvtest::LoopbackClient;

// Builds a GET whose request line carries target and whose Host header carries host.
std::string Get(const std::string& target, const std::string& host) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
}

class DestinationNameTest : public srvtest::EngineTest {
protected:
    // The engine stops before the test resolver is replaced, so no lookup runs against it during
    // teardown.
    ~DestinationNameTest() override {
        StopEngine();
        platform::SetHostResolver({});
    }
    kvtest::LoopbackRig rig_;
};

// The road to the destination: directly, or through one proxy on this
// machine (a firewall or a chain's only hop) that a loop would pass.
struct LoopCase {
    const char* name;
    int proxyType;  // 0: direct
    bool chain;     // the proxy is the chain's hop, not the firewall
};

class OwnAddressLoopTest : public DestinationNameTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(OwnAddressLoopTest, NamesOfTheRelayItselfAreRefusedOnEveryRoad) {
    // "second.test" has the relay's address second, after one where
    // nothing listens.
    platform::SetHostResolver([](const std::string& name, std::vector<std::uint32_t>& addresses) {
        // relay.test resolves to loopback only; every other name gets WSAHOST_NOT_FOUND.
        if (name == "relay.test") addresses = {htonl(INADDR_LOOPBACK)};
        if (name == "second.test") addresses = {htonl(INADDR_LOOPBACK + 1), htonl(INADDR_LOOPBACK)};
        return addresses.empty() ? platform::WSAHOST_NOT_FOUND : 0;
    });
    const LoopCase& c = GetParam();
    const bool socks = c.proxyType == PROXY_TYPE_SOCKS4 || c.proxyType == PROXY_TYPE_SOCKS5;
    const kvtest::Peer* proxy = nullptr;
    // The SOCKS roads use dante and the HTTP and HTTPS roads use tinyproxy.
    if (c.proxyType != 0) proxy = socks ? &rig_.StartDante() : &rig_.StartTinyproxy();
    srvtest::EngineSettings settings;
    // As a chain, the proxy is seeded as the single hop of a one-hop chain; otherwise it is set up
    // as the loopback firewall.
    if (proxy && c.chain) {
        pooltest::SeedEngineDatabase({pooltest::LoopbackHop(proxy->port(), static_cast<eProxyType>(c.proxyType))}, {});
        settings.chain = true;
        settings.chainLength = 1;
    } else if (proxy) {
        settings.adjust = [&](CSettings& s) { srvtest::UseLoopbackFirewall(s, proxy->port(), c.proxyType); };
    }
    StartRunningEngine(settings);
    const std::string port = std::to_string(this->port());
    // The relay's own address and port written as a dotted quad, through two resolved names, as a
    // single number, in a shortened hex form, and as localhost.
    const std::vector<std::string> selves = {"127.0.0.1:" + port, "relay.test:" + port, "second.test:" + port, "2130706433:" + port,
                                             "0x7f.1:" + port, "localhost:" + port};
    for (const std::string& self : selves) {
        for (const std::string& request : {Get("http://" + self + "/", self),
                                           "CONNECT " + self + " HTTP/1.1\r\nHost: " + self + "\r\n\r\n"}) {
            LoopbackClient client;
            ASSERT_TRUE(client.Connect(this->port()));
            ASSERT_TRUE(client.SendAll(request));
            // Each name is tried as a GET and as a CONNECT, and each must be answered 502 Bad
            // Gateway.
            EXPECT_EQ(client.ReadUntilClosed(10s).substr(0, 24), "HTTP/1.0 502 Bad Gateway") << request;
        }
    }
    // Only the test's own clients ever came in.
    EXPECT_LE(CProxyServer::mHttpProxy.ClientCount(), static_cast<int>(2 * selves.size()));
    if (proxy) {
        // The proxy's log never shows the relay's address, so each refusal came before the proxy
        // was asked.
        EXPECT_EQ(proxy->Log().find("127.0.0.1:" + port), std::string::npos) << proxy->Log();
    }
}

// Each road's name becomes its test's parameter name.
INSTANTIATE_TEST_SUITE_P(Roads, OwnAddressLoopTest,
                         testing::Values(LoopCase{"Direct", 0, false},
                                         LoopCase{"HttpFirewall", PROXY_TYPE_HTTP, false},
                                         LoopCase{"HttpsFirewall", PROXY_TYPE_HTTPS, false},
                                         LoopCase{"Socks4Firewall", PROXY_TYPE_SOCKS4, false},
                                         LoopCase{"Socks5Firewall", PROXY_TYPE_SOCKS5, false},
                                         LoopCase{"HttpChain", PROXY_TYPE_HTTP, true},
                                         LoopCase{"HttpsChain", PROXY_TYPE_HTTPS, true},
                                         LoopCase{"Socks5Chain", PROXY_TYPE_SOCKS5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
