// When a kept-alive browser connection ends, through the whole engine to
// origins that keep their own connections open: the client's wish decides,
// whatever the origin does and whatever road the upstream takes.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "pool/PoolFixture.h"
#include "rig/FakeUpstream.h"
#include "rig/LoopbackClient.h"
#include "rig/LoopbackRig.h"

namespace {

using namespace std::chrono_literals;
using kvtest::FakeScript;
using kvtest::FakeUpstream;
using kvtest::LoopbackClient;

const std::string kAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst";
const std::string kSecondAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecond";

struct EndCase {
    const char* name;
    const char* version;
    const char* fields;  // connection fields of the first request
    bool ends;           // the client's connection ends with the first answer
    bool chain;          // through a SOCKS5 hop instead of directly
};

class ConnectionEndTest : public srvtest::EngineTest, public testing::WithParamInterface<EndCase> {
protected:
    ~ConnectionEndTest() override { StopEngine(); }
    kvtest::LoopbackRig rig_;
};

TEST_P(ConnectionEndTest, TheClientsConnectionEndsWhenItAskedWhateverTheOrigin) {
    const EndCase& c = GetParam();
    // The origin never closes its side: after its answer it waits for the
    // next request (or, where the client asked for the end, for the relay
    // to leave, at most FakeUpstream::kHoldLimit).
    FakeScript script = FakeScript().ExpectUntil("\r\n\r\n").Send(kAnswer);
    if (!c.ends) script.ExpectUntil("\r\n\r\n").Send(kSecondAnswer);
    FakeUpstream origin(script);
    srvtest::EngineSettings settings;
    if (c.chain) {
        const kvtest::Peer& socks = rig_.StartDante();
        pooltest::SeedEngineDatabase({}, {pooltest::LoopbackHop(socks.port(), PROXY_TYPE_SOCKS5)});
        settings.chain = true;
        settings.chainLength = 1;
    }
    StartRunningEngine(settings);
    const std::string host = "127.0.0.1:" + std::to_string(origin.port());

    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    ASSERT_TRUE(client.SendAll(std::string("GET http://") + host + "/a " + c.version + "\r\nHost: " + host + "\r\n" +
                               c.fields + "\r\n"));
    std::string got;
    LoopbackClient::Read read = LoopbackClient::Read::Data;
    for (int i = 0; i < 20 && got.size() < kAnswer.size() && read == LoopbackClient::Read::Data; ++i) {
        read = client.ReadSome(got, 5s);
    }
    ASSERT_EQ(got, kAnswer);

    if (c.ends) {
        // Then the end, before the origin would give up on its connection.
        EXPECT_EQ(client.ReadSome(got, 10s), LoopbackClient::Read::Closed);
        EXPECT_EQ(got, kAnswer);
        // The upstream connection goes with it.
        EXPECT_TRUE(origin.WaitFinished(1, 10s));
        return;
    }
    ASSERT_TRUE(client.SendAll("GET http://" + host + "/b HTTP/1.1\r\nHost: " + host + "\r\n\r\n"));
    got.clear();
    for (int i = 0; i < 20 && got.size() < kSecondAnswer.size(); ++i) {
        if (client.ReadSome(got, 5s) != LoopbackClient::Read::Data) break;
    }
    EXPECT_EQ(got, kSecondAnswer);
    EXPECT_EQ(origin.Sessions().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ConnectionEndTest,
    testing::Values(EndCase{"Http10", "HTTP/1.0", "", true, false},
                    EndCase{"Http11Close", "HTTP/1.1", "Connection: close\r\n", true, false},
                    EndCase{"ProxyConnectionClose", "HTTP/1.1", "Proxy-Connection: close\r\n", true, false},
                    EndCase{"ProxyConnectionCloseThroughHop", "HTTP/1.1", "Proxy-Connection: close\r\n", true, true},
                    EndCase{"Http10ThroughHop", "HTTP/1.0", "", true, true},
                    EndCase{"Http10KeepAlive", "HTTP/1.0", "Connection: keep-alive\r\n", false, false},
                    EndCase{"Http11", "HTTP/1.1", "", false, false},
                    EndCase{"Http11ThroughHop", "HTTP/1.1", "Proxy-Connection: keep-alive\r\n", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
