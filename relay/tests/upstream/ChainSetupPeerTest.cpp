// Whole chain setups against real proxies on loopback: the destination
// reached directly, through the firewall proxy, and through chains, with the
// data carried byte for byte and the connected hops as the chain log sees
// them.

#include <gtest/gtest.h>

#include "relay/engine/CBaseServer.h"
#include "rig/DelayingForwarder.h"
#include "rig/LoopbackRig.h"
#include "upstream/UpstreamFixture.h"

namespace upstreamtest {
namespace {

constexpr const char* kPage = "page.bin";
// Bodies are compared whole against origin.Content, so every byte of the 70000 must cross the
// route unchanged.
constexpr std::size_t kPageSize = 70000;

class ChainSetupPeerTest : public UpstreamTest {};

TEST_F(ChainSetupPeerTest, ReachesTheOriginDirectlyAndThroughTheFirewallByteForByte) {
    kvtest::LoopbackRig rig;
    const kvtest::Origin& origin = rig.StartOrigin({{kPage, kPageSize}});
    const std::uint16_t dante = rig.StartDante().port();
    const std::uint16_t tinyproxy = rig.StartTinyproxy().port();
    // One route: an optional firewall proxy, and whether the client asked for a tunnel or sent a
    // plain HTTP request.
    struct Row {
        const char* name;
        std::optional<CProxy> firewall;
        bool tunnel;
    };
    const std::vector<Row> rows = {
        {"direct", std::nullopt, true},
        {"firewall dante SOCKS5", LoopbackProxy(dante, PROXY_TYPE_SOCKS5), true},
        {"firewall dante SOCKS4", LoopbackProxy(dante, PROXY_TYPE_SOCKS4), true},
        {"firewall tinyproxy HTTPS", LoopbackProxy(tinyproxy, PROXY_TYPE_HTTPS), true},
        {"firewall tinyproxy HTTP, tunnel asked with CONNECT", LoopbackProxy(tinyproxy, PROXY_TYPE_HTTP), true},
        {"firewall tinyproxy HTTP, plain request", LoopbackProxy(tinyproxy, PROXY_TYPE_HTTP), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Configure runs again for each row, replacing the previous row's firewall.
        Configure({.firewall = row.firewall});
        // A tunnelled row is a SOCKS5 client request and the plain row an HTTP one. The request
        // type decides whether the firewall hop is set up as a CONNECT tunnel.
        auto connection = NewConnection(origin.port(), row.tunnel, row.tunnel ? REQUEST_SOCKS5 : REQUEST_HTTP);
        ASSERT_TRUE(RunSetup(*connection));
        // One setup reports one outcome, true for success.
        ASSERT_EQ(connection->outcomes, std::vector<bool>{true});
        // The direct road lists no hop, the firewall included.
        EXPECT_TRUE(connection->hops.empty());
        // Origin-form GET for tunnels and the direct road. Only a plain request through the HTTP
        // firewall is sent in absolute form, since that proxy forwards the request itself.
        const std::string request = row.tunnel || !row.firewall ? Get(kPage) : AbsoluteGet(origin.port(), kPage);
        ASSERT_TRUE(SendAll(connection->upstream, request));
        // Surplus holds bytes already read past the setup's handshake, so it must lead the rest of
        // the response.
        const std::string response = connection->surplus + ReadUntilClosed(connection->upstream);
        EXPECT_TRUE(Body(response) == origin.Content(kPage)) << response.substr(0, 200);
    }
    // With no chain wanted no balloon is shown on success.
    EXPECT_EQ(CBaseServer::GetBallonText(), "");
}

TEST_F(ChainSetupPeerTest, AClosedFirewallFailsTheDirectRoad) {
    kvtest::LoopbackRig rig;
    const kvtest::Origin& origin = rig.StartOrigin({{kPage, 100}});
    // A port with nothing listening, so connecting to the firewall is refused.
    const ClosedPort closed;
    Configure({.firewall = LoopbackProxy(closed.port(), PROXY_TYPE_SOCKS5)});
    auto connection = NewConnection(origin.port(), true, REQUEST_SOCKS5);
    ASSERT_TRUE(RunSetup(*connection));
    // The setup itself returns, but its single outcome is a failure.
    EXPECT_EQ(connection->outcomes, std::vector<bool>{false});
    // The failed firewall road leaves this balloon text.
    EXPECT_EQ(CBaseServer::GetBallonText(), "Failed To Connect To The Desired Server.");
}

TEST_F(ChainSetupPeerTest, TunnelsThroughAChainThatStartsAtTheFirewall) {
    kvtest::LoopbackRig rig;
    const kvtest::Origin& origin = rig.StartOrigin({{kPage, kPageSize}});
    const std::uint16_t dante = rig.StartDante().port();
    const std::uint16_t tinyproxy = rig.StartTinyproxy().port();
    // 127.0.0.1 as a number, in a country range of its own.
    pooltest::InsertCountry(DatabasePath(), 2130706432.0, 2130706687.0, "Loopland");
    // One pool proxy, tinyproxy as HTTPS, so a one-hop chain can only be this proxy.
    SeedPool({PoolRow(tinyproxy, PROXY_TYPE_HTTPS)}, {});
    // Chain length 1 behind a SOCKS5 firewall: the setup reaches the firewall first, then the pool
    // proxy through it.
    Configure({.length = 1, .firewall = LoopbackProxy(dante, PROXY_TYPE_SOCKS5)});

    auto connection = NewConnection(origin.port(), true, REQUEST_SOCKS5);
    ASSERT_TRUE(RunSetup(*connection));
    ASSERT_EQ(connection->outcomes, std::vector<bool>{true});
    // The firewall is listed as the first hop here, unlike the direct road where it lists none.
    const std::vector<Hop> expected = {{"127.0.0.1", dante, PROXY_TYPE_SOCKS5},
                                       {"127.0.0.1", tinyproxy, PROXY_TYPE_HTTPS}};
    EXPECT_EQ(connection->hops, expected);
    ASSERT_TRUE(SendAll(connection->upstream, Get(kPage)));
    const std::string response = connection->surplus + ReadUntilClosed(connection->upstream);
    EXPECT_TRUE(Body(response) == origin.Content(kPage)) << response.substr(0, 200);

    const auto items = logs_.Items();
    // Exactly one chain log item is written for this setup.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].hops, expected);
    EXPECT_EQ(items[0].destination, "127.0.0.1");
    // The balloon names only the pool hop, and it shows the country inserted for 127.0.0.1.
    EXPECT_EQ(CBaseServer::GetBallonText(), "Connecting through:\n\t( HTTPS - Loopland )");
    // A successful chain setup posts nothing to the host.
    EXPECT_TRUE(host_.TakePosts().empty());
}

TEST_F(ChainSetupPeerTest, SendsAPlainRequestThroughAChainEndingInAnHttpProxy) {
    kvtest::LoopbackRig rig;
    const kvtest::Origin& origin = rig.StartOrigin({{kPage, kPageSize}});
    const std::uint16_t dante = rig.StartDante().port();
    const std::uint16_t tinyproxy = rig.StartTinyproxy().port();
    // Two pool proxies for a two-hop chain, SOCKS5 first and the HTTP proxy last.
    SeedPool({PoolRow(dante, PROXY_TYPE_SOCKS5), PoolRow(tinyproxy, PROXY_TYPE_HTTP)}, {});
    Configure({.length = 2});

    // Untunnelled HTTP request: the last hop is a plain HTTP proxy that receives the client's
    // request itself.
    auto connection = NewConnection(origin.port(), false, REQUEST_HTTP);
    connection->SetDestinationHost("127.0.0.1");
    // Address zero with the host set, so the destination is given by name.
    connection->SetDestinationAddress(0);
    ASSERT_TRUE(RunSetup(*connection));
    ASSERT_EQ(connection->outcomes, std::vector<bool>{true});
    const std::vector<Hop> expected = {{"127.0.0.1", dante, PROXY_TYPE_SOCKS5},
                                       {"127.0.0.1", tinyproxy, PROXY_TYPE_HTTP}};
    EXPECT_EQ(connection->hops, expected);
    // No handshake with the HTTP proxy: the client's request goes to it as
    // it is, in absolute form.
    EXPECT_TRUE(connection->surplus.empty());
    ASSERT_TRUE(SendAll(connection->upstream, AbsoluteGet(origin.port(), kPage)));
    // No surplus to prepend, as checked above.
    const std::string response = ReadUntilClosed(connection->upstream);
    EXPECT_TRUE(Body(response) == origin.Content(kPage)) << response.substr(0, 200);
    // With no country inserted, the balloon lists only the HTTP hop, by its type alone.
    EXPECT_EQ(CBaseServer::GetBallonText(), "Connecting through:\n\t( HTTP )");
}

TEST_F(ChainSetupPeerTest, ReachesTheOriginThroughDistantProxiesWhoseRepliesCrossEarlierHops) {
    // Each proxy is 1200 ms away (600 ms each way). The request for the
    // origin crosses both hops, so its reply takes 2400 ms: more than the
    // send/receive time-out of one hop, well within that of two.
    using namespace std::chrono_literals;
    kvtest::LoopbackRig rig;
    const kvtest::Origin& origin = rig.StartOrigin({{kPage, kPageSize}});
    const std::uint16_t dante = rig.StartDante().port();
    const std::uint16_t tinyproxy = rig.StartTinyproxy().port();
    // Each forwarder relays to its proxy with 600 ms added per direction, so each hop is 1200 ms
    // away.
    const kvtest::DelayingForwarder farDante(dante, 600ms);
    const kvtest::DelayingForwarder farTinyproxy(tinyproxy, 600ms);
    struct Row {
        const char* name;
        CProxy first;
        CProxy last;
        eRequestType request;
    };
    // The pool orders a chain HTTPS, SOCKS4, SOCKS5, and an HTTP request's
    // chain ends in its HTTP proxy.
    const std::vector<Row> rows = {
        {"CONNECT for the origin", LoopbackProxy(farDante.port(), PROXY_TYPE_SOCKS5),
         LoopbackProxy(farTinyproxy.port(), PROXY_TYPE_HTTP), REQUEST_HTTP},
        {"SOCKS5 for the origin", LoopbackProxy(farTinyproxy.port(), PROXY_TYPE_HTTPS),
         LoopbackProxy(farDante.port(), PROXY_TYPE_SOCKS5), REQUEST_SOCKS5},
        {"SOCKS4 for the origin", LoopbackProxy(farTinyproxy.port(), PROXY_TYPE_HTTPS),
         LoopbackProxy(farDante.port(), PROXY_TYPE_SOCKS4), REQUEST_SOCKS4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's two proxies become the whole pool, so a two-hop chain must use them in the
        // order the pool gives.
        SeedPool({PoolRow(static_cast<std::uint16_t>(row.first.getPort()), row.first.getType()),
                  PoolRow(static_cast<std::uint16_t>(row.last.getPort()), row.last.getType())},
                 {});
        // Configure runs for each row with a chain of two; the expected hop order follows the
        // rows' first and last.
        Configure({.length = 2});
        auto connection = NewConnection(origin.port(), true, row.request);
        ASSERT_TRUE(RunSetup(*connection));
        ASSERT_EQ(connection->outcomes, std::vector<bool>{true});
        const std::vector<Hop> expected = {{"127.0.0.1", row.first.getPort(), row.first.getType()},
                                           {"127.0.0.1", row.last.getPort(), row.last.getType()}};
        EXPECT_EQ(connection->hops, expected);
        ASSERT_TRUE(SendAll(connection->upstream, Get(kPage)));
        const std::string response = connection->surplus + ReadUntilClosed(connection->upstream);
        EXPECT_TRUE(Body(response) == origin.Content(kPage)) << response.substr(0, 200);
    }
}

}  // namespace
}  // namespace upstreamtest
