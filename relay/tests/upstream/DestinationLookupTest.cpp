// How the chain-setup worker looks a destination's name up: a lookup that
// hangs does not hold the worker past a stop or a kill.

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

}  // namespace
}  // namespace upstreamtest
