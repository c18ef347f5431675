/*
 * Integration tests that start the relay engine on loopback and drive it with curl, raw sockets
 * and scripted fake upstreams, then check what the client and the upstream each received, byte for
 * byte. `HttpRelayTest` adds a curl helper that always goes through the relay, a shared 5 MB
 * upload check, and a `RecordingLogs` sink that captures the hop chains the engine reports. The
 * parameterised suites reuse that fixture to cover several cases with one test body: pipelined
 * requests to a second origin, the firewall hop type, and ambiguous message framing with filtering
 * off and on. Each test configures the resolver, the fake upstreams and the proxy database before
 * `StartRunningEngine`, so the engine sees them from its first connection. The fixture's
 * destructor stops the engine before it detaches the log sink and resolver hook.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineFixture.h"
#include "filter/FilterSettings.h"
#include "platform/Sockets.h"
#include "pool/PoolFixture.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/CProxyServer.h"
#include "relay/engine/IEngineLogs.h"
#include "relay/pool/CBProxyChain.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/ProxyDatabaseFile.h"
#include "rig/FakeUpstream.h"
#include "rig/LoopbackClient.h"
#include "rig/LoopbackRig.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;
using kvtest::FakeScript;
using kvtest::FakeUpstream;
using kvtest::LoopbackClient;

// The exact bytes the relay sends when it cannot reach a target. The length field matches the
// 29-character body, and the tests compare the whole string, so changing the text means changing
// the length too.
constexpr std::string_view kFailureAnswer =
    "HTTP/1.0 502 Bad Gateway\r\n"
    "Content-Type: text/plain\r\n"
    "Content-Length: 29\r\n"
    "Connection: close\r\n"
    "\r\n"
    "Cannot find the desired page!";

// Both sizes are large enough to need many reads and writes through the relay. The 20 MB download
// also takes about 2.5 s at the 8 MB/s client rate the tests set.
constexpr std::size_t kPostSize = 5 * 1024 * 1024;
constexpr std::size_t kDownloadSize = 20 * 1024 * 1024;

// Builds a 200 answer whose length field always matches the body. For example, Response("ok",
// true) gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok". With close
// false, the connection can be kept alive for another request.
std::string Response(std::string_view body, bool close) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           (close ? "Connection: close\r\n" : "") + "\r\n" + std::string(body);
}

std::string Get(const std::string& target, const std::string& host) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
}

// Reads until exactly n bytes came (or the limit passed).
std::string ReadExactly(LoopbackClient& client, std::size_t n, std::chrono::milliseconds limit) {
    // Asks each ReadSome call only for the bytes still missing, so an answer pipelined behind this
    // one is left for the next call. The result is shorter than n if the peer closes or the
    // deadline passes, and the callers' equality checks then fail.
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
        if (client.ReadSome(got, 1s, n - got.size()) == LoopbackClient::Read::Closed) break;
    }
    return got;
}

// Records the chains the engine logs: the hops' ports and the destination.
class RecordingLogs : public IEngineLogs {
public:
    // The engine calls this for each chain it builds. The hop ports are gathered before the lock
    // is taken, and a null destination is stored as an empty string.
    void ChainLogAddItem(CBProxyChain& hops, const char* destination) override {
        std::vector<int> ports;
        for (CProxy* hop : hops.Snapshot()) ports.push_back(hop->getPort());
        std::lock_guard lock(mutex_);
        chains_.push_back({ports, destination ? destination : ""});
    }
    // Returns a copy taken under the lock, so a test can inspect it while the engine may still be
    // adding chains.
    std::vector<std::pair<std::vector<int>, std::string>> Chains() {
        std::lock_guard lock(mutex_);
        return chains_;
    }

private:
    std::mutex mutex_;
    // Each entry holds the hop ports in chain order and the destination text, in the order the
    // engine logged them.
    std::vector<std::pair<std::vector<int>, std::string>> chains_;
};

// Every test here builds on this fixture; the parameterised suites below derive from it too.
class HttpRelayTest : public srvtest::EngineTest {
protected:
    // The engine is stopped first so that none of its threads can still call the log sink or the
    // resolver hook when they are reset.
    ~HttpRelayTest() override {
        StopEngine();
        CBaseServer::SetEngineLogs(nullptr);
        platform::SetHostResolver({});
    }



    // Prepends "-x" with the relay's address, so every curl run goes through the relay. Each run
    // may take up to 60 s.
    kvtest::CurlResult Curl(std::vector<std::string> args) {
        args.insert(args.begin(), {"-x", ProxyAddress()});
        return rig_.Curl(args, 60s);
    }

    // A 5 MB POST through the relay to a fake origin: the body it got and
    // the head of the request it saw.
    void PostFiveMegabytes(std::string& head, std::string& body) {
        // The content is written to a file so curl can send it as the exact request body with
        // --data-binary.
        const std::string posted = kvtest::Origin::MakeContent("post.bin", kPostSize);
        const std::filesystem::path file = root() / "post.bin";
        kvtest::WriteFile(file, posted);
        // The fake origin reads the head, then exactly kPostSize body bytes, then answers "ok" and
        // closes. A short or long body therefore shows up as a wrong body or a timeout.
        FakeUpstream origin({FakeScript().ExpectUntil("\r\n\r\n").Expect(kPostSize).Send(Response("ok", true)).Close()});
        // Passing an empty "Expect:" header stops curl from adding Expect: 100-continue, so the
        // body follows the head at once.
        const kvtest::CurlResult got = Curl({"-H", "Expect:", "--data-binary", "@" + file.string(),
                                             "http://127.0.0.1:" + std::to_string(origin.port()) + "/upload"});
        EXPECT_EQ(got.exitCode, 0) << got.log;
        EXPECT_EQ(got.body, "ok");
        ASSERT_TRUE(origin.WaitFinished(1, 10s));
        const std::string received = origin.Sessions().at(0).received;
        // The origin's bytes are split at the first blank line. The head keeps its closing
        // CRLFCRLF (end + 4), and everything after it is the body.
        const std::size_t end = received.find("\r\n\r\n");
        ASSERT_NE(end, std::string::npos);
        head = received.substr(0, end + 4);
        body = received.substr(end + 4);
        EXPECT_TRUE(body == posted) << "body of " << body.size() << " bytes differs";
    }

    kvtest::LoopbackRig rig_;
    // Outlive the engine, which the destructor stops.
    RecordingLogs logs_;
};

TEST_F(HttpRelayTest, DirectGetPostAndRateLimitedDownloadAreByteExact) {
    // Both files are served by the rig's origin, which also logs the request lines it receives.
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 100000}, {"big.bin", kDownloadSize}});
    StartRunningEngine();

    const kvtest::CurlResult page = Curl({origin.Url("page.bin")});
    EXPECT_EQ(page.exitCode, 0) << page.log;
    EXPECT_TRUE(page.body == origin.Content("page.bin"));
    // Direct to the origin, the request line is relative.
    EXPECT_NE(origin.peer().Log().find("\"GET /page.bin HTTP/1.1\""), std::string::npos) << origin.peer().Log();

    std::string head;
    std::string body;
    PostFiveMegabytes(head, body);
    // rfind with position 0 checks that the head starts with this request line. The path form
    // shows the relay rewrote curl's absolute target for a direct connection.
    EXPECT_EQ(head.rfind("POST /upload HTTP/1.1\r\n", 0), 0u) << head;

    // The client takes the data slower than the origin gives it.
    const kvtest::CurlResult big = Curl({"--limit-rate", "8M", origin.Url("big.bin")});
    // The limited rate makes the client read slower than the origin sends, so the whole 20 MB must
    // still arrive without loss or reordering.
    EXPECT_EQ(big.exitCode, 0) << big.log;
    EXPECT_TRUE(big.body == origin.Content("big.bin")) << "got " << big.body.size() << " bytes";
}

TEST_F(HttpRelayTest, ConnectTunnelAnswersWithTheHostAndCarriesBytesUnchanged) {
    // This hook is the only resolver the engine sees here, and it knows only the exact lowercase
    // "localhost". The test sends "LocalHost", so the tunnel opens only if the relay passes the
    // name on in lowercase, which the 200 answer's Host field also shows.
    platform::SetHostResolver([](const std::string& name, std::vector<std::uint32_t>& addresses) {
        if (name != "localhost") return platform::WSAHOST_NOT_FOUND;
        addresses = {htonl(INADDR_LOOPBACK)};
        return 0;
    });
    FakeUpstream echo({FakeScript().Echo()});
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 300000}});
    StartRunningEngine();

    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    // The echo upstream returns every byte it gets, so whatever comes back through the tunnel must
    // equal what was sent.
    const std::string target = "LocalHost:" + std::to_string(echo.port());
    ASSERT_TRUE(client.SendAll("CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n"));
    // The expected answer carries the lowercased name and no port.
    const std::string answer = "HTTP/1.1 200 OK\r\nHost: localhost\r\n\r\n";
    EXPECT_EQ(ReadExactly(client, answer.size(), 10s), answer);
    // Requests inside a tunnel are payload: nothing is parsed or rewritten.
    std::string payload = "GET http://127.0.0.1/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // The payload is 1 MiB of content behind a request-like prefix. It is far larger than one
    // read, and the relay must pass it on without treating the prefix as a request.
    payload += kvtest::Origin::MakeContent("tunnel", 1 << 20);
    ASSERT_TRUE(client.SendAll(payload, 10s));
    EXPECT_TRUE(ReadExactly(client, payload.size(), 20s) == payload);
    client.Close();

    // curl's -p makes it open a CONNECT tunnel even for a plain http URL, so the page travels
    // through the relay's tunnel path.
    const kvtest::CurlResult tunnelled = Curl({"-p", origin.Url("page.bin")});
    EXPECT_EQ(tunnelled.exitCode, 0) << tunnelled.log;
    EXPECT_TRUE(tunnelled.body == origin.Content("page.bin"));
}

// HTTP/1.0 lets a client leave the Host field out: the absolute target
// names the origin, which gets the relative form.
TEST_F(HttpRelayTest, AnHttp10RequestWithoutAHostFieldGoesToItsAbsoluteTarget) {
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 20000}});
    StartRunningEngine();
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    ASSERT_TRUE(client.SendAll("GET " + origin.Url("page.bin") + " HTTP/1.0\r\n\r\n"));
    const std::string answer = client.ReadUntilClosed(10s);
    // The test only requires the answer to start with an HTTP/1.0 200 status line and to end with
    // the file's exact content.
    EXPECT_EQ(answer.rfind("HTTP/1.0 200", 0), 0u) << answer.substr(0, 200);
    EXPECT_TRUE(answer.ends_with(origin.Content("page.bin")));
    EXPECT_NE(origin.peer().Log().find("\"GET /page.bin HTTP/1.0\""), std::string::npos) << origin.peer().Log();
}

TEST_F(HttpRelayTest, UnknownHostAndMissingHostGetBadGatewayWithoutUpstreamAttempt) {
    // Every lookup fails, and the counter shows the relay did try to resolve the name.
    std::atomic<int> lookups{0};
    platform::SetHostResolver([&lookups](const std::string&, std::vector<std::uint32_t>&) {
        ++lookups;
        return platform::WSAHOST_NOT_FOUND;
    });
    // The chain's only member would see any attempt.
    FakeUpstream firstHop({FakeScript().Silence(5s)});
    // The chain holds one SOCKS5 hop, the silent fake, so any attempt to reach a target would
    // appear as a session on it.
    pooltest::SeedEngineDatabase({pooltest::LoopbackHop(firstHop.port(), PROXY_TYPE_SOCKS5)}, {});
    StartRunningEngine({.chain = true, .chainLength = 1});

    // This covers two cases: a host no lookup can find, and an HTTP/1.0 request with a relative
    // target and no Host field, which names no destination at all.
    for (const std::string& request :
         {Get("http://nowhere.invalid/", "nowhere.invalid"), std::string("GET / HTTP/1.0\r\n\r\n")}) {
        LoopbackClient client;
        ASSERT_TRUE(client.Connect(port()));
        ASSERT_TRUE(client.SendAll(request));
        EXPECT_EQ(client.ReadUntilClosed(10s), kFailureAnswer) << request;
    }
    // At least the first request must reach the resolver; the second has no name to look up.
    EXPECT_GE(lookups.load(), 1);
    // No session on the only hop proves that neither failure led to an upstream connection.
    EXPECT_TRUE(firstHop.Sessions().empty());
}

// A browser sent to the relay's own address must get an answer, not a
// relay that connects to itself again and again until its descriptors run
// out.
TEST_F(HttpRelayTest, RequestsThatNameTheRelayItselfAreRefusedWithoutALoop) {
    StartRunningEngine();
    // The target names the relay's own listening address and port.
    const std::string self = "127.0.0.1:" + std::to_string(port());
    // Descriptors are counted after the engine starts, so the engine's own sockets are already in
    // the baseline.
    const int before = OpenDescriptors();
    // Three forms point at the relay itself: an absolute URL, a path with a Host field naming the
    // relay, and a CONNECT to it. Each must get the 502 status line.
    for (const std::string& request : {Get("http://" + self + "/", self), Get("/", self),
                                       "CONNECT " + self + " HTTP/1.1\r\nHost: " + self + "\r\n\r\n"}) {
        LoopbackClient client;
        ASSERT_TRUE(client.Connect(port()));
        ASSERT_TRUE(client.SendAll(request));
        EXPECT_EQ(client.ReadUntilClosed(5s).substr(0, 24), "HTTP/1.0 502 Bad Gateway") << request;
    }
    // A small margin is allowed over the baseline; a connect loop would exceed it by far.
    EXPECT_LE(OpenDescriptors(), before + 8);
    // At most the three test clients may still be counted, so the relay did not accept connections
    // from itself.
    EXPECT_LE(CProxyServer::mHttpProxy.ClientCount(), 3);
}

TEST_F(HttpRelayTest, KeptAliveConnectionReusesItsUpstreamAndSwitchesForAnotherHost) {
    // Origin a expects two requests on one connection and answers both without closing. A second
    // connection would find no script and fail the session count below.
    FakeUpstream a({FakeScript()
                        .ExpectUntil("\r\n\r\n")
                        .Send(Response("first", false))
                        .ExpectUntil("\r\n\r\n")
                        .Send(Response("second", false))});
    FakeUpstream b({FakeScript().ExpectUntil("\r\n\r\n").Send(Response("third", false))});
    StartRunningEngine();
    const std::string hostA = "127.0.0.1:" + std::to_string(a.port());
    const std::string hostB = "127.0.0.1:" + std::to_string(b.port());

    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    const std::pair<std::string, std::string> exchanges[] = {
        {Get("http://" + hostA + "/1", hostA), Response("first", false)},
        {Get("http://" + hostA + "/2", hostA), Response("second", false)},
        {Get("http://" + hostB + "/3", hostB), Response("third", false)},
    };
    for (const auto& [request, response] : exchanges) {
        ASSERT_TRUE(client.SendAll(request));
        EXPECT_EQ(ReadExactly(client, response.size(), 10s), response);
    }
    client.Close();
    ASSERT_TRUE(a.WaitAccepted(1, 5s));
    ASSERT_TRUE(b.WaitAccepted(1, 5s));
    // One session, holding both relative requests in order, proves the relay reused its upstream
    // connection for the second request to the same host.
    EXPECT_EQ(a.Sessions().size(), 1u);
    EXPECT_EQ(a.Sessions()[0].received, Get("/1", hostA) + Get("/2", hostA));
    EXPECT_EQ(b.Sessions()[0].received, Get("/3", hostB));
}

// A kept-alive client asks a second origin while the first still owes its
// answer: the first answer comes whole, then the second, each origin seeing
// only its own request.
struct SecondOriginCase {
    // Used as the case's name in the test name and in gtest's printed output.
    const char* name;
    bool oneWrite;     // both requests in one block, else the second 60 ms later
    bool firstCloses;  // the first origin ends its connection after answering
    bool trickles;     // the first answer comes in 20-byte pieces 20 ms apart
    std::size_t cookieBytes = 0;  // Set-Cookie fields before the first answer's length
};

// gtest uses this to print a case as its name instead of its raw bytes.
void PrintTo(const SecondOriginCase& c, std::ostream* out) { *out << c.name; }

class SecondOriginTest : public HttpRelayTest, public ::testing::WithParamInterface<SecondOriginCase> {};

TEST_P(SecondOriginTest, FirstAnswerComesWholeBeforeTheSecond) {
    const SecondOriginCase& c = GetParam();
    // The first answer has a 200-byte body and carries Connection: close only when the first
    // origin will close.
    std::string firstAnswer = Response(kvtest::Origin::MakeContent("a", 200), c.firstCloses);
    std::string cookies;
    // Each field is about 218 bytes, so the loop adds fields until their total reaches
    // cookieBytes. For 100 KiB that is 469 fields. With cookieBytes at 0, no field is added.
    for (int i = 0; cookies.size() < c.cookieBytes; ++i) {
        cookies += "Set-Cookie: c" + std::to_string(i) + "=" + std::string(200, 'v') + "\r\n";
    }
    // The fields go right after the status line, ahead of Content-Length, so the relay must read
    // past them before it knows where the body ends.
    firstAnswer.insert(firstAnswer.find("\r\n") + 2, cookies);
    FakeScript first = FakeScript().ExpectUntil("\r\n\r\n");
    // The first answer is 240 bytes, or 259 with the close field, so trickling sends 12 or 13
    // pieces over about 240 to 260 ms. A second request sent 60 ms in arrives while the answer is
    // still coming.
    if (c.trickles) {
        first.SendInPieces(firstAnswer, 20, 20ms);
    } else {
        first.Send(firstAnswer);
    }
    // The close comes only after the whole answer, so the relay still has to deliver every byte
    // and then reach origin b on a new connection.
    if (c.firstCloses) first.Close();
    FakeUpstream a(first);
    FakeUpstream b({FakeScript().ExpectUntil("\r\n\r\n").Send(Response("second", false))});
    StartRunningEngine();
    const std::string hostA = a.Address();
    const std::string hostB = b.Address();

    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    const std::string requestA = Get("http://" + hostA + "/1", hostA);
    const std::string requestB = Get("http://" + hostB + "/2", hostB);
    // In one block, both requests arrive in a single write, and the relay must hold the second
    // until the first answer is done.
    if (c.oneWrite) {
        ASSERT_TRUE(client.SendAll(requestA + requestB));
    } else {
        ASSERT_TRUE(client.SendAll(requestA));
        std::this_thread::sleep_for(60ms);
        ASSERT_TRUE(client.SendAll(requestB));
    }
    // The client must see the first answer complete, followed directly by the second, with no
    // bytes mixed between them.
    const std::string answers = firstAnswer + Response("second", false);
    EXPECT_TRUE(ReadExactly(client, answers.size(), 10s) == answers);
    client.Close();
    ASSERT_TRUE(a.WaitAccepted(1, 5s));
    ASSERT_TRUE(b.WaitAccepted(1, 5s));
    EXPECT_EQ(a.Sessions().at(0).received, Get("/1", hostA));
    EXPECT_EQ(b.Sessions().at(0).received, Get("/2", hostB));
}

// The lambda turns each case's name into the test name suffix; cases that omit cookieBytes use the
// default 0.
INSTANTIATE_TEST_SUITE_P(KeptAlive, SecondOriginTest,
                         ::testing::Values(SecondOriginCase{"SentWhileTheFirstAnswerTrickles", false, false, true},
                                           SecondOriginCase{"PipelinedInOneBlock", true, false, false},
                                           SecondOriginCase{"PipelinedAndTheFirstOriginCloses", true, true, false},
                                           SecondOriginCase{"SentLaterAndTheFirstOriginClosesAfterTrickling", false,
                                                            true, true},
                                           SecondOriginCase{"SentAfterAnAnswerWithAHundredKilobyteHead", false, false,
                                                            false, 100 * 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpRelayTest, TwoHopChainOfRealProxiesCarriesEverythingByteExact) {
    // The sink is attached before the engine starts, so the first chain is recorded; the fixture's
    // destructor detaches it.
    CBaseServer::SetEngineLogs(&logs_);
    const kvtest::Peer& socks = rig_.StartDante();
    const kvtest::Peer& http = rig_.StartTinyproxy();
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 100000}, {"big.bin", kDownloadSize}});
    // The first list holds the SOCKS5 peer and the second the HTTP proxy peer. The recorded chain
    // below shows they are used in that order.
    pooltest::SeedEngineDatabase({pooltest::LoopbackHop(socks.port(), PROXY_TYPE_SOCKS5)},
                                 {pooltest::LoopbackHop(http.port(), PROXY_TYPE_HTTP)});
    StartRunningEngine({.chain = true, .chainLength = 2});

    const kvtest::CurlResult page = Curl({origin.Url("page.bin")});
    EXPECT_EQ(page.exitCode, 0) << page.log;
    EXPECT_TRUE(page.body == origin.Content("page.bin"));
    // The HTTP proxy last in the chain gets the absolute form.
    EXPECT_NE(http.Log().find("GET " + origin.Url("page.bin") + " HTTP/1.1"), std::string::npos) << http.Log();
    const auto chains = logs_.Chains();
    ASSERT_FALSE(chains.empty());
    // The first recorded chain must list the SOCKS5 hop's port and then the HTTP hop's port.
    EXPECT_EQ(chains[0].first, (std::vector<int>{socks.port(), http.port()}));

    std::string head;
    std::string body;
    PostFiveMegabytes(head, body);

    const kvtest::CurlResult big = Curl({"--limit-rate", "8M", origin.Url("big.bin")});
    EXPECT_EQ(big.exitCode, 0) << big.log;
    EXPECT_TRUE(big.body == origin.Content("big.bin")) << "got " << big.body.size() << " bytes";

    const kvtest::CurlResult tunnelled = Curl({"-p", origin.Url("page.bin")});
    EXPECT_EQ(tunnelled.exitCode, 0) << tunnelled.log;
    EXPECT_TRUE(tunnelled.body == origin.Content("page.bin"));
    // For curl's tunnel, the last hop must have received a CONNECT naming the origin's loopback
    // address and port.
    EXPECT_NE(http.Log().find("CONNECT 127.0.0.1:" + std::to_string(origin.port())), std::string::npos);
}

TEST_F(HttpRelayTest, FiveHundredSequentialRequestsLeaveTheDescriptorsAsTheyWere) {
    const kvtest::Origin& origin = rig_.StartOrigin({{"small.bin", 100}});
    StartRunningEngine();
    const std::string host = "127.0.0.1:" + std::to_string(origin.port());
    // The request sends an absolute target with a matching Host, and the relay closes after the
    // answer, so each call uses one fresh connection. An ASSERT failure returns from the lambda
    // only.
    const auto request = [&] {
        LoopbackClient client;
        ASSERT_TRUE(client.Connect(port()));
        ASSERT_TRUE(client.SendAll(Get(origin.Url("small.bin"), host)));
        const std::string answer = client.ReadUntilClosed(10s);
        ASSERT_GE(answer.size(), 100u);
        EXPECT_EQ(answer.substr(answer.size() - 100), origin.Content("small.bin"));
    };
    // A first request runs before the baseline is taken, so descriptors the engine opens on first
    // use are not counted as a leak.
    request();
    const int before = OpenDescriptors();
    // The loop stops after a fatal failure, because an ASSERT inside the lambda does not end the
    // test.
    for (int i = 0; i < 500 && !HasFatalFailure(); ++i) request();
    // Closing may lag behind the client seeing the end of an answer, so the count gets up to 10 s
    // to fall back to the baseline.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (OpenDescriptors() > before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_LE(OpenDescriptors(), before);
    // Closed connections are reaped at the next accept.
    EXPECT_LE(CProxyServer::mHttpProxy.ClientCount(), 2);
}

TEST_F(HttpRelayTest, ExitWhileThreeSetupsHangEndsCleanly) {
    // The SOCKS5 hop accepts connections and stays silent for 30 s, so every chain setup through
    // it hangs.
    FakeUpstream silent({FakeScript().Silence(30s)});
    pooltest::SeedEngineDatabase({pooltest::LoopbackHop(silent.port(), PROXY_TYPE_SOCKS5)}, {});
    StartRunningEngine({.chain = true, .chainLength = 1});

    // Three connections each start a setup through the hop; the target port is never reached.
    std::vector<LoopbackClient> clients(3);
    for (LoopbackClient& client : clients) {
        ASSERT_TRUE(client.Connect(port()));
        ASSERT_TRUE(client.SendAll(Get("http://127.0.0.1:9/", "127.0.0.1:9")));
    }
    // Once three sessions are accepted, all three setups are in progress when the engine is
    // stopped.
    ASSERT_TRUE(silent.WaitAccepted(3, 10s));
    const auto started = std::chrono::steady_clock::now();
    StopEngine();
    // Stopping must take well under the hop's 30 s silence, so the engine cannot be waiting for
    // the hung setups to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    for (LoopbackClient& client : clients) client.ReadUntilClosed(5s);
    // All three hop sessions must end within 10 s, also well before the silence ends.
    EXPECT_TRUE(silent.WaitFinished(3, 10s));
}

TEST_F(HttpRelayTest, KeptAliveUploadWhoseBodyHoldsAHostLineStaysWithItsOrigin) {
    FakeUpstream other({FakeScript().ExpectUntil("\r\n\r\n").Send(Response("wrong", true)).Close()});
    // The lure looks like a Host field change followed by a whole request to the other upstream.
    // It sits at the start of the body's second part.
    const std::string lure = "\r\nHost: " + other.Address() + "\r\n\r\nGET http://" + other.Address() +
                             "/ HTTP/1.1\r\nHost: " + other.Address() + "\r\n\r\n";
    const std::string first = kvtest::Origin::MakeContent("a", 20000);
    const std::string second = lure + kvtest::Origin::MakeContent("b", 20000);
    // The origin answers the GET, then reads the POST head and exactly the body's length before it
    // answers "stored".
    FakeUpstream origin({FakeScript()
                             .ExpectUntil("\r\n\r\n")
                             .Send(Response("first", false))
                             .ExpectUntil("\r\n\r\n")
                             .Expect(first.size() + second.size())
                             .Send(Response("stored", false))});
    StartRunningEngine();
    const std::string host = origin.Address();
    const std::string post = "POST http://" + host + "/up HTTP/1.1\r\nHost: " + host +
                             "\r\nContent-Length: " + std::to_string(first.size() + second.size()) + "\r\n\r\n";

    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    ASSERT_TRUE(client.SendAll(Get("http://" + host + "/", host)));
    EXPECT_EQ(ReadExactly(client, Response("first", false).size(), 10s), Response("first", false));
    // The body's second part comes in a read of its own, beginning like a
    // request.
    ASSERT_TRUE(client.SendAll(post + first));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(client.SendAll(second));
    EXPECT_EQ(ReadExactly(client, Response("stored", false).size(), 10s), Response("stored", false));
    client.Close();
    ASSERT_TRUE(origin.WaitFinished(1, 10s));
    // The origin must get the GET and the POST in relative form, with the whole body, lure
    // included, passed through unchanged.
    EXPECT_TRUE(origin.Sessions()[0].received == Get("/", host) + "POST /up HTTP/1.1\r\nHost: " + host +
                                                       "\r\nContent-Length: " +
                                                       std::to_string(first.size() + second.size()) + "\r\n\r\n" +
                                                       first + second);
    // The other upstream must never be contacted, so the lure was not read as a new request.
    EXPECT_TRUE(other.Sessions().empty());
}

// A server that will not take an upload answers at once and closes while
// the body still comes (its system resets the connection): the client gets
// that answer, as it would without the relay.
TEST_F(HttpRelayTest, UploadRefusedWithAnAnswerAndAResetGetsThatAnswer) {
    // The length field matches the 9-byte body "too large".
    const std::string refusal =
        "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 9\r\nConnection: close\r\n\r\ntoo large";
    // The origin answers after the head alone and closes without reading the 5 MB body.
    FakeUpstream origin({FakeScript().ExpectUntil("\r\n\r\n").Send(refusal).Close()});
    StartRunningEngine();
    const std::string host = origin.Address();
    const std::string body = kvtest::Origin::MakeContent("up", kPostSize);
    const std::string post = "PUT http://" + host + "/up HTTP/1.1\r\nHost: " + host +
                             "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";

    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    // The body goes on while the answer is read, as a client sends it.
    std::thread sender([&client, upload = post + body] { client.SendAll(upload, 10s); });
    const std::string got = client.ReadUntilClosed(10s);
    // The sender's result is ignored: its write may fail once the connection is closed, and the
    // test cares only about the answer.
    sender.join();
    // The client must get the refusal byte for byte, even though the upstream closed while the
    // body was still arriving.
    EXPECT_EQ(got, refusal);
}

TEST_F(HttpRelayTest, BytesSentWithTheConnectHeadGoIntoTheTunnel) {
    FakeUpstream echo({FakeScript().Echo()});
    StartRunningEngine();
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    // These bytes follow the CONNECT head in the same write, and they contain a blank line of
    // their own.
    const std::string early = "\x16\x03\x01 early bytes of the tunnel\r\n\r\n";
    ASSERT_TRUE(client.SendAll("CONNECT " + echo.Address() + " HTTP/1.1\r\nHost: " + echo.Address() + "\r\n\r\n" + early));
    const std::string answer = "HTTP/1.1 200 OK\r\nHost: 127.0.0.1\r\n\r\n";
    // The relay's 200 answer comes first, then the echoed early bytes. None of the early bytes may
    // be lost or taken as part of the head.
    EXPECT_EQ(ReadExactly(client, answer.size() + early.size(), 10s), answer + early);
}

// A client that sends its first bytes of the new protocol right behind its
// upgrade request (no request of its own) has them carried once the server
// switched, whichever read they come in.
TEST_F(HttpRelayTest, BytesSentBeforeTheSwitchOfProtocolsGoIntoTheTunnel) {
    const std::string switched = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n";
    // These bytes start with CRLF, so a reader expecting another request could skip them as a
    // blank line; they must still arrive unchanged.
    const std::string early = "\r\n\x81\x05hello";
    const std::string later = "\x81\x05again";
    StartRunningEngine();
    // One engine serves both rounds, each with its own echo upstream. In the first round the early
    // bytes share a write with the head; in the second they arrive 50 ms later in a separate read.
    for (const bool oneBlock : {true, false}) {
        // The 200 ms silence after the head keeps the switch pending while the early bytes arrive,
        // in either round.
        FakeUpstream echo({FakeScript().ExpectUntil("\r\n\r\n").Silence(200ms).Send(switched).Echo()});
        const std::string host = echo.Address();
        const std::string upgrade = "GET http://" + host + "/chat HTTP/1.1\r\nHost: " + host +
                                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n";
        LoopbackClient client;
        ASSERT_TRUE(client.Connect(port()));
        if (oneBlock) {
            ASSERT_TRUE(client.SendAll(upgrade + early));
        } else {
            ASSERT_TRUE(client.SendAll(upgrade));
            std::this_thread::sleep_for(50ms);
            ASSERT_TRUE(client.SendAll(early));
        }
        // The echo starts only after the 101 answer, so the early bytes must come back after it.
        const std::string expected = switched + early;
        EXPECT_EQ(ReadExactly(client, expected.size(), 10s), expected) << "one block " << oneBlock;
        ASSERT_TRUE(client.SendAll(later));
        EXPECT_EQ(ReadExactly(client, later.size(), 10s), later);
    }
}

TEST_F(HttpRelayTest, SplitAndLongRequestHeadsAreServedAndAnOverlongOneGets431) {
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 5000}});
    StartRunningEngine();
    const std::string host = "127.0.0.1:" + std::to_string(origin.port());

    // A head in two reads.
    LoopbackClient split;
    ASSERT_TRUE(split.Connect(port()));
    const std::string head = "GET " + origin.Url("page.bin") + " HTTP/1.0\r\nHost: " + host + "\r\n\r\n";
    // The first 20 bytes end inside the absolute target, so the relay has to wait for the rest of
    // the head before it can route.
    ASSERT_TRUE(split.SendAll(head.substr(0, 20)));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(split.SendAll(head.substr(20)));
    const std::string answer = split.ReadUntilClosed(10s);
    EXPECT_EQ(answer.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << answer.substr(0, 100);
    ASSERT_GE(answer.size(), 5000u);
    EXPECT_TRUE(answer.substr(answer.size() - 5000) == origin.Content("page.bin"));

    // Longer than one read buffer.
    const kvtest::CurlResult big = Curl({"-sS", "-H", "X-Big: " + std::string(20000, 'b'), origin.Url("page.bin")});
    EXPECT_EQ(big.exitCode, 0) << big.log;
    EXPECT_TRUE(big.body == origin.Content("page.bin"));

    // Longer than any head is allowed.
    LoopbackClient overlong;
    ASSERT_TRUE(overlong.Connect(port()));
    // A 70000-byte field is over the relay's head limit, and the relay must refuse it rather than
    // forward it.
    ASSERT_TRUE(overlong.SendAll("GET " + origin.Url("page.bin") + " HTTP/1.1\r\nHost: " + host + "\r\nX-Big: " +
                                 std::string(70000, 'b') + "\r\n\r\n"));
    // The exact refusal is HTTP/1.0 with an empty body, and the relay then closes.
    EXPECT_EQ(overlong.ReadUntilClosed(10s),
              "HTTP/1.0 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

// The firewall proxy on the direct road: through a tunnel or a SOCKS hop
// the origin gets the path; an HTTP proxy that forwards the request itself
// gets the absolute form.
struct FirewallCase {
    const char* name;
    // The firewall hop's proxy type, passed to UseLoopbackFirewall.
    eProxyType type;
    // True when the firewall should receive the absolute-form request rather than a CONNECT.
    bool absolute;
};

void PrintTo(const FirewallCase& c, std::ostream* out) { *out << c.name; }

class FirewallRoadTest : public HttpRelayTest, public ::testing::WithParamInterface<FirewallCase> {};

TEST_P(FirewallRoadTest, PlainRequestTakesTheFormItsLastHopNeeds) {
    const FirewallCase& c = GetParam();
    // SOCKS firewalls are backed by the SOCKS5 peer; the HTTP and HTTPS types are backed by the
    // HTTP proxy peer.
    const bool socks = c.type == PROXY_TYPE_SOCKS4 || c.type == PROXY_TYPE_SOCKS5;
    const kvtest::Peer& firewall = socks ? rig_.StartDante() : rig_.StartTinyproxy();
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 30000}});
    // The adjust callback edits the engine's settings before it starts, routing direct traffic
    // through the chosen firewall.
    StartRunningEngine(
        {.adjust = [&](CSettings& s) { srvtest::UseLoopbackFirewall(s, firewall.port(), c.type); }});
    const kvtest::CurlResult got = Curl({"-sS", origin.Url("page.bin")});
    EXPECT_EQ(got.exitCode, 0) << got.log;
    EXPECT_TRUE(got.body == origin.Content("page.bin"));
    // A proxy in front of the origin forwards the path (tinyproxy in HTTP/1.0).
    EXPECT_NE(origin.peer().Log().find("\"GET /page.bin HTTP/1."), std::string::npos) << origin.peer().Log();
    if (!socks) {
        // An HTTP firewall must get the absolute GET; an HTTPS one must get a CONNECT to the
        // origin. SOCKS peers are not checked here.
        const std::string asked = c.absolute ? "GET " + origin.Url("page.bin") : "CONNECT 127.0.0.1:" + std::to_string(origin.port());
        EXPECT_NE(firewall.Log().find(asked), std::string::npos) << firewall.Log();
    }
}

// Only the plain HTTP type expects the absolute form; the other three types go through a tunnel or
// a SOCKS hop.
INSTANTIATE_TEST_SUITE_P(Firewalls, FirewallRoadTest,
                         ::testing::Values(FirewallCase{"Socks4", PROXY_TYPE_SOCKS4, false},
                                           FirewallCase{"Socks5", PROXY_TYPE_SOCKS5, false},
                                           FirewallCase{"Https", PROXY_TYPE_HTTPS, false},
                                           FirewallCase{"Http", PROXY_TYPE_HTTP, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Requests and answers whose end one reader could place elsewhere than
// another, with the filters off and with every filter on.
class AmbiguousMessageTest : public HttpRelayTest, public ::testing::WithParamInterface<bool> {
protected:
    // With the parameter false, the engine runs with default settings. With it true,
    // incomingFilter is set and the adjust callback turns on the out-filtration options set below
    // together with EveryResponseFilter.
    void StartFiltering() {
        srvtest::EngineSettings settings;
        settings.incomingFilter = GetParam();
        // The parameter is copied into the lambda, so the callback does not depend on when the
        // engine runs it.
        settings.adjust = [filter = GetParam()](CSettings& s) {
            if (!filter) return;
            CFiltrationSettings& f = *s.getFiltrationSettings();
            filtertest::EveryResponseFilter(f, "Title");
            COutFiltration& out = f.mOutFiltration;
            out.SetEnable(1);
            out.SetOsShield(1);
            out.SetDiabledCookies(1);
            out.SetBlockReferrer(1);
            out.SetDisabledFileCache(1);
        };
        StartRunningEngine(settings);
    }
};

// Refused requests are checked against the end of the answer, so they must end with exactly these
// bytes.
constexpr std::string_view kBadRequest = "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

TEST_P(AmbiguousMessageTest, RequestsGoOnInTheOneReadingOrAreRefused) {
    StartFiltering();
    // Each case adds fields, with or without a body, and then a pipelined GET for /smuggled. If
    // the relay frames the body differently from another reader, that GET becomes a separate
    // request. Cases with an empty sent field must be refused; the others must reach the origin
    // with their fields normalized.
    const struct {
        const char* name;
        std::string fields;  // after the request line and Host
        std::string body;
        std::string sent;    // the fields as the origin gets them; empty: refused with 400
    } cases[] = {
        {"blank before the colon", "Transfer-Encoding : chunked\r\n", "0\r\n\r\n", ""},
        {"tab before the colon", "Content-Length\t: 5\r\n", "hello", ""},
        {"folded length", "Content-Length: 5\r\n 0\r\n", "hello", ""},
        {"folded coding", "X: a\r\n Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", "0\r\n\r\n", ""},
        {"lone CR", "X: a\rContent-Length: 5\r\n", "hello", ""},
        {"NUL", std::string("X: a\0b\r\nContent-Length: 5\r\n", 27), "hello", ""},
        {"field without a colon", "Transfer-Encoding chunked\r\nContent-Length: 5\r\n", "hello", ""},
        {"second Host field", "Content-Length: 5\r\nHost: 127.0.0.2\r\n", "hello", ""},
        {"chunked coding last but one", "Transfer-Encoding: chunked, identity\r\n", "0\r\n\r\n", ""},
        {"chunked coding beside a length", "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", "0\r\n\r\n", ""},
        {"lengths that differ", "Content-Length: 5\r\nContent-Length: 6\r\n", "hello", ""},
        {"length with a sign", "Content-Length: +5\r\n", "hello", ""},
        {"length that overflows", "Content-Length: 18446744073709551621\r\n", "hello", ""},
        {"chunk size with a sign", "Transfer-Encoding: chunked\r\n", "+5\r\nhello\r\n0\r\n\r\n", ""},
        {"chunk size in C notation", "Transfer-Encoding: chunked\r\n", "0x5\r\nhello\r\n0\r\n\r\n", ""},
        {"chunk size of 17 digits", "Transfer-Encoding: chunked\r\n", "00000000000000005\r\nhello\r\n0\r\n\r\n", ""},
        {"chunk size that overflows", "Transfer-Encoding: chunked\r\n", "10000000000000005\r\nhello\r\n0\r\n\r\n", ""},
        {"chunk extension with a lone CR", "Transfer-Encoding: chunked\r\n", "5;a\rb\r\nhello\r\n0\r\n\r\n", ""},
        {"chunk size line with a bare LF", "Transfer-Encoding: chunked\r\n", "5\nhello\r\n0\r\n\r\n", ""},
        {"lengths that agree", "Content-Length: 5\r\ncontent-length: 5\r\n", "hello", "Content-Length: 5\r\n"},
        {"length list that agrees", "Content-Length: 5, 5\r\n", "hello", "Content-Length: 5\r\n"},
        {"length with leading zeros", "Content-Length: 0005\r\n", "hello", "Content-Length: 5\r\n"},
        {"bare line ends", "X: a\nContent-Length: 5\n", "hello", "X: a\r\nContent-Length: 5\r\n"},
        {"gzip then chunked", "Transfer-Encoding: gzip, chunked\r\n", "5;ext=1\r\nhello\r\n0\r\n\r\n",
         "Transfer-Encoding: gzip, chunked\r\n"},
    };
    for (const auto& c : cases) {
        // A refused case's origin answers at most one request, so any path that ignores the
        // refusal and forwards the request shows up in the session check below.
        const bool refused = c.sent.empty();
        // For an accepted case, the origin answers the POST, then waits for the /smuggled request
        // and answers it with a close. Both must therefore travel on one upstream connection.
        FakeUpstream origin(refused ? FakeScript().ExpectUntil("\r\n\r\n").Send(Response("ok", false))
                                    : FakeScript().ExpectUntil("\r\n\r\n").Send(Response("ok", false)).ExpectUntil("/smuggled")
                                          .ExpectUntil("\r\n\r\n").Send(Response("second", true)).Close());
        const std::string host = "127.0.0.1:" + std::to_string(origin.port());
        const std::string line = "POST http://" + host + "/up HTTP/1.1\r\nHost: " + host + "\r\n";
        // What a reader that ends the body elsewhere takes for a request.
        const std::string smuggled = "GET /smuggled HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
        LoopbackClient client;
        ASSERT_TRUE(client.Connect(port())) << c.name;
        // The head, the body and the smuggled GET go out in one write, so where the relay ends the
        // body decides what it reads as the next request.
        ASSERT_TRUE(client.SendAll(line + c.fields + "\r\n" + c.body + smuggled)) << c.name;
        const std::string answer = client.ReadUntilClosed(10s);
        origin.Stop();
        const std::vector<kvtest::FakeSession> sessions = origin.Sessions();
        // A refused case passes when the answer ends with the 400 refusal and no origin session
        // ever saw /smuggled.
        if (refused) {
            EXPECT_TRUE(answer.ends_with(kBadRequest)) << c.name << ": " << answer;
            for (const kvtest::FakeSession& session : sessions) {
                EXPECT_EQ(session.received.find("/smuggled"), std::string::npos) << c.name << ": " << session.received;
            }
            continue;
        }
        // The client gets both answers in order, which shows the relay ended the body where its
        // framing says and then read /smuggled as a real second request.
        EXPECT_EQ(answer, Response("ok", false) + Response("second", true)) << c.name;
        ASSERT_EQ(sessions.size(), 1u) << c.name;
        // The origin gets the normalized fields. For example, "Content-Length: 0005" arrives as
        // "Content-Length: 5", two agreeing lengths become one, and bare LF line ends become CRLF.
        EXPECT_EQ(sessions[0].received, "POST /up HTTP/1.1\r\nHost: " + host + "\r\n" + c.sent + "\r\n" + c.body + smuggled)
            << c.name;
    }
}

TEST_P(AmbiguousMessageTest, AnswersReachTheBrowserInTheOneReadingTheRelayFramed) {
    StartFiltering();
    const std::string forged = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nforged";
    // Each case's answer is followed by the forged answer in the same send, then a close. Whatever
    // the relay reads past the end of the first answer must not reach the client.
    const struct {
        const char* name;
        std::string answer;    // what the origin sends, then the forged answer, then it closes
        std::string received;  // what the browser gets
    } cases[] = {
        {"length beside the chunked coding",
         "HTTP/1.1 200 OK\r\nContent-Length: 40\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"},
        {"blank before the colon",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding : chunked\r\nContent-Length: 40\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"},
        {"lone CR", "HTTP/1.1 200 OK\r\nX: a\rContent-Length: 40\r\nContent-Length: 2\r\n\r\nok",
         "HTTP/1.1 200 OK\r\nX: a Content-Length: 40\r\nContent-Length: 2\r\n\r\nok"},
        {"NUL", std::string("HTTP/1.1 200 OK\r\nX: a\0b\r\nContent-Length: 2\r\n\r\nok", 48),
         "HTTP/1.1 200 OK\r\nX: a b\r\nContent-Length: 2\r\n\r\nok"},
    };
    for (const auto& c : cases) {
        // The answer and the forged bytes go out in one send, so they can arrive in one read.
        FakeUpstream origin(FakeScript().ExpectUntil("\r\n\r\n").Send(c.answer + forged).Close());
        const std::string host = "127.0.0.1:" + std::to_string(origin.port());
        LoopbackClient client;
        ASSERT_TRUE(client.Connect(port())) << c.name;
        ASSERT_TRUE(client.SendAll(Get("http://" + host + "/", host))) << c.name;
        // The forged answer, which no request asked for, never reaches the
        // browser, which would take it for its next request's.
        EXPECT_EQ(client.ReadUntilClosed(10s), c.received) << c.name;
    }
}

TEST_P(AmbiguousMessageTest, BytesSentPastTheFirewallsReplyAreTheAnswerToTheRequest) {
    // The SOCKS5 exchange is scripted by byte count: the fake reads 3 bytes and replies with 2,
    // then reads 10 and replies with 10 plus an extra answer. Only after that does it read the
    // request head and send the later answer.
    const std::string early = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nearly";
    const std::string later = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nlater";
    // A SOCKS5 firewall whose reply carries an answer the request has not
    // asked for yet; the answer to the request follows it.
    FakeUpstream firewall(FakeScript()
                              .Expect(3)
                              .Send(std::string("\x05\x00", 2))
                              .Expect(10)
                              .Send(std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x50", 10) + early)
                              .ExpectUntil("\r\n\r\n")
                              .Send(later));
    srvtest::EngineSettings settings;
    settings.incomingFilter = GetParam();
    settings.adjust = [&](CSettings& s) { srvtest::UseLoopbackFirewall(s, firewall.port(), PROXY_TYPE_SOCKS5); };
    StartRunningEngine(settings);
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    // No server runs on port 81; only the fake firewall answers.
    ASSERT_TRUE(client.SendAll(Get("http://127.0.0.1:81/", "127.0.0.1:81")));
    // One answer for one request; the second, which no request waits for,
    // ends the connection.
    EXPECT_EQ(client.ReadUntilClosed(10s), early);
}

// The suffix names each run by whether every filter is on.
INSTANTIATE_TEST_SUITE_P(Filters, AmbiguousMessageTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "EveryFilterOn" : "FiltersOff"; });

}  // namespace
