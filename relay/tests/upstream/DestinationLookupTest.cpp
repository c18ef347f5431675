// How the chain-setup worker looks a destination's name up and uses what it
// gets: a lookup that hangs does not hold the worker past a stop or a kill,
// and a name with several addresses is reached at the next one when the
// first cannot be, directly or through a firewall proxy.

#include <gtest/gtest.h>
#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Sockets.h"
#include "rig/FakeUpstream.h"
#include "rig/LoopbackRig.h"
#include "upstream/UpstreamFixture.h"

namespace upstreamtest {
namespace {
using namespace std::chrono_literals;
using kvtest::FakeScript;
using kvtest::FakeUpstream;

// A resolver that holds every lookup until released (or a bound passed),
// then answers 127.0.0.1.
class HeldResolver {
public:
    HeldResolver() {
        platform::SetHostResolver([state = state_](const std::string&, std::vector<std::uint32_t>& addresses) {
            std::unique_lock lock(state->mutex);
            ++state->entered;
            state->changed.notify_all();
            state->changed.wait_for(lock, 20s, [&] { return state->released; });
            addresses = {htonl(INADDR_LOOPBACK)};
            return 0;
        });
    }
    ~HeldResolver() { Release(); }
    bool WaitEntered(std::chrono::milliseconds limit) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, limit, [&] { return state_->entered > 0; });
    }
    void Release() {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int entered = 0;
        bool released = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class DestinationLookupTest : public UpstreamTest {};

// What ends the wait for a lookup that does not come back.
struct EndCase {
    const char* name;
    bool kill;  // the listener's stop kills the object; else the engine stops
};

class HangingLookupTest : public DestinationLookupTest, public testing::WithParamInterface<EndCase> {};

TEST_P(HangingLookupTest, EndsTheSetupAtOnceWhileTheLookupStillHangs) {
    HeldResolver resolver;
    FakeUpstream destination(FakeScript().Echo());
    auto connection = NewConnection(destination.port(), true, REQUEST_SOCKS5);
    connection->SetDestinationAddress(0);
    connection->SetDestinationHost("hanging.test");
    ASSERT_TRUE(connection->StartChainSetupThread());
    ASSERT_TRUE(resolver.WaitEntered(5s));
    EXPECT_FALSE(Pump(*connection, 50ms));

    if (GetParam().kill) {
        connection->KillObject();
    } else {
        CProxyServer::mStopEvent.Set();
    }
    // The object may go now, before the resolver answers.
    const bool ended = Pump(*connection, 5s);
    resolver.Release();
    EXPECT_TRUE(ended);
    ASSERT_TRUE(Pump(*connection, 10s));
    EXPECT_EQ(connection->outcomes, GetParam().kill ? std::vector<bool>{} : std::vector<bool>{false});
    EXPECT_FALSE(destination.WaitAccepted(1, 50ms));
}

INSTANTIATE_TEST_SUITE_P(Ends, HangingLookupTest,
                         testing::Values(EndCase{"Kill", true}, EndCase{"EngineStop", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The road to the destination; 0: direct, else a firewall of that type.
struct RoadCase {
    const char* name;
    int firewallType;
};

class SeveralAddressesTest : public DestinationLookupTest, public testing::WithParamInterface<RoadCase> {
protected:
    // Configures the road; the firewall peer, if any, stays with the rig.
    void UseRoad() {
        const int type = GetParam().firewallType;
        if (type == 0) return;
        const bool socks = type == PROXY_TYPE_SOCKS4 || type == PROXY_TYPE_SOCKS5;
        const kvtest::Peer& firewall = socks ? rig_.StartDante() : rig_.StartTinyproxy();
        Configure({.firewall = LoopbackProxy(firewall.port(), static_cast<eProxyType>(type))});
    }
    kvtest::LoopbackRig rig_;
};

TEST_P(SeveralAddressesTest, TheNextAddressIsTriedWhenTheFirstRefuses) {
    // Nothing listens on 127.0.0.2 (the destination has 127.0.0.1 only).
    platform::SetHostResolver([](const std::string& name, std::vector<std::uint32_t>& addresses) {
        if (name != "several.test") return platform::WSAHOST_NOT_FOUND;
        addresses = {htonl(INADDR_LOOPBACK + 1), htonl(INADDR_LOOPBACK)};
        return 0;
    });
    UseRoad();
    FakeUpstream destination(FakeScript().Echo());
    auto connection = NewConnection(destination.port(), true, REQUEST_SOCKS5);
    connection->SetDestinationAddress(0);
    connection->SetDestinationHost("several.test");
    ASSERT_TRUE(RunSetup(*connection));
    ASSERT_EQ(connection->outcomes, std::vector<bool>{true});
    ASSERT_TRUE(SendAll(connection->upstream, "ping"));
    EXPECT_EQ(ReadCount(connection->upstream, 4), "ping");
}

INSTANTIATE_TEST_SUITE_P(Roads, SeveralAddressesTest,
                         testing::Values(RoadCase{"Direct", 0}, RoadCase{"Socks4Firewall", PROXY_TYPE_SOCKS4},
                                         RoadCase{"Socks5Firewall", PROXY_TYPE_SOCKS5},
                                         RoadCase{"HttpsFirewall", PROXY_TYPE_HTTPS}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace upstreamtest
