/*
 * Drives the relay's SOCKS4, SOCKS5 and general listeners (types 4, 5 and 6) end to end. Curl and
 * a headless browser fetch pages from a loopback origin, either directly or through a chain of
 * real proxies, while raw connections send hand-built SOCKS bytes and check the replies, closing,
 * byte counters, descriptor counts and shutdown. SocksTest starts the engine with a chosen
 * listener type and an optional chain or firewall proxy, and stops it before its members are
 * destroyed. Upstreams are either LoopbackRig peers or scripted FakeUpstreams, and every read is
 * bounded by a deadline, so a silent relay fails a test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/eProxyType.h"
#include "engine/EngineFixture.h"
#include "pool/PoolFixture.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/CProxyServer.h"
#include "relay/pool/ProxyDatabaseFile.h"
#include "rig/FakeUpstream.h"
#include "rig/Loopback.h"
#include "rig/LoopbackClient.h"
#include "rig/LoopbackRig.h"
#include "socks/SocksBytes.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using kvtest::FakeScript;
using kvtest::FakeUpstream;
using kvtest::LoopbackClient;
using namespace sockstest;

// What came back on a raw connection until the relay closed it.
struct Exchange {
    // Every byte read before the connection ended or the 10 s limit ran out.
    std::string received;
    // True only when recv returned 0 or an error; false means the limit ran out with the
    // connection still open.
    bool closed = false;
};

// Sends bytes, optionally ends the sending side, and reads until the relay
// closes (bounded).
Exchange Talk(std::uint16_t port, const std::string& bytes, bool endSending) {
    Exchange out;
    kvtest::UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket or connect returns an empty Exchange with closed false, so the caller's
    // expectations fail instead of the helper throwing.
    if (!fd || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return out;
    // MSG_NOSIGNAL makes a send to an already closed connection fail with an error instead of
    // raising SIGPIPE in the test program; a short send also ends the exchange here.
    if (::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) return out;
    // Ending the sending side is what lets the "short, then the client ends" cases deliver
    // end-of-stream after incomplete bytes.
    if (endSending) ::shutdown(fd.get(), SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd.get(), POLLIN, 0};
        // A 200 ms poll keeps the deadline checked often; a timeout or poll error just goes round
        // again.
        if (::poll(&p, 1, 200) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
        // A return of 0 means an orderly end and a negative one an error such as a reset; both
        // count as closed.
        if (n <= 0) {
            out.closed = true;
            break;
        }
        out.received.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

// Reads until n bytes have arrived, the other side closes, or limit passes. Each ReadSome asks
// only for the bytes still missing, so nothing past n is consumed, and timeouts or errors are
// simply retried until the deadline, after which fewer bytes may come back.
std::string ReadExactly(LoopbackClient& client, std::size_t n, std::chrono::milliseconds limit) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
        if (client.ReadSome(got, 1s, n - got.size()) == LoopbackClient::Read::Closed) break;
    }
    return got;
}

class SocksTest : public srvtest::EngineTest {
protected:
    // The engine stops in the destructor body, which runs before rig_ is destroyed, so the
    // listener is gone before the peers it relays to.
    ~SocksTest() override { StopEngine(); }

    // firewallPort: a SOCKS5 firewall proxy on that port for the direct road.
    void StartListener(int type, bool chain = false, std::uint16_t firewallPort = 0) {
        srvtest::EngineSettings settings;
        settings.chain = chain;
        // A length of 2 matches the two hops that the chain test seeds.
        settings.chainLength = 2;
        settings.adjust = [type, firewallPort](CSettings& s) {
            s.getPrivacySettings()->mListenerType = type;
            // A port of 0 leaves the direct road unchanged; otherwise it goes through a SOCKS5
            // firewall proxy on that loopback port.
            if (firewallPort != 0) srvtest::UseLoopbackFirewall(s, firewallPort, PROXY_TYPE_SOCKS5);
        };
        StartRunningEngine(settings);
    }

    kvtest::LoopbackRig rig_;
};

// A listener type and the proxy scheme curl reaches the origin with through
// it: socks4a and socks5h send the origin's name, "localhost", for the
// relay to resolve.
struct CurlCase {
    // The listener type given to StartListener: 4, 5 or 6.
    int listener;
    const char* scheme;  // http, socks4, socks4a, socks5 or socks5h
};

// Gives names such as listener6_socks5h, used both as the test name and in failure output.
std::string Label(const CurlCase& c) { return "listener" + std::to_string(c.listener) + "_" + c.scheme; }

std::string CaseName(const testing::TestParamInfo<CurlCase>& info) { return Label(info.param); }

void PrintTo(const CurlCase& c, std::ostream* out) { *out << Label(c); }

class SocksCurlTest : public SocksTest, public testing::WithParamInterface<CurlCase> {
protected:
    // True for the schemes where curl hands the host name to the proxy instead of resolving it
    // itself.
    bool ByName() const {
        const std::string scheme = GetParam().scheme;
        return scheme == "socks4a" || scheme == "socks5h";
    }
    kvtest::CurlResult Fetch(const kvtest::Origin& origin, const std::string& name) {
        // By-name schemes get a URL whose host is localhost, so the relay has to resolve it; the
        // other schemes use the origin's own URL.
        const std::string url =
            ByName() ? "http://localhost:" + std::to_string(origin.port()) + "/" + name : origin.Url(name);
        // The 60 s limit leaves room for the 8 MiB file.
        return rig_.Curl({"-x", std::string(GetParam().scheme) + "://" + ProxyAddress(), url}, 60s);
    }
};

TEST_P(SocksCurlTest, CurlReachesTheOriginByteExactDirectly) {
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 100000}, {"big.bin", 8 * 1024 * 1024}});
    StartListener(GetParam().listener);
    for (const char* name : {"page.bin", "big.bin"}) {
        const kvtest::CurlResult got = Fetch(origin, name);
        EXPECT_EQ(got.exitCode, 0) << got.log;
        EXPECT_TRUE(got.body == origin.Content(name)) << name << ": " << got.body.size() << " bytes";
    }
}

// The seeded chain has a dante SOCKS5 hop and a tinyproxy HTTPS hop, and the comment below takes
// the HTTPS one as last.
TEST_P(SocksCurlTest, CurlReachesTheOriginByteExactThroughAChainOfRealProxies) {
    const kvtest::Peer& socks = rig_.StartDante();
    const kvtest::Peer& https = rig_.StartTinyproxy();
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 300000}});
    pooltest::SeedEngineDatabase({pooltest::LoopbackHop(socks.port(), PROXY_TYPE_SOCKS5)},
                                 {pooltest::LoopbackHop(https.port(), PROXY_TYPE_HTTPS)});
    StartListener(GetParam().listener, true);
    const kvtest::CurlResult got = Fetch(origin, "page.bin");
    EXPECT_EQ(got.exitCode, 0) << got.log;
    EXPECT_TRUE(got.body == origin.Content("page.bin")) << got.body.size() << " bytes";
    // The last hop was asked for the origin by its address, never its name.
    EXPECT_NE(https.Log().find("127.0.0.1:" + std::to_string(origin.port())), std::string::npos) << https.Log();
    // This holds for socks4a and socks5h too, where curl sent "localhost": the name must have been
    // resolved before the chain.
    EXPECT_EQ(https.Log().find("localhost"), std::string::npos) << https.Log();
}

// Listener 4 is paired only with SOCKS4 schemes and listener 5 only with SOCKS5 ones, while
// listener 6 gets every scheme plus http.
INSTANTIATE_TEST_SUITE_P(Listeners, SocksCurlTest,
                         testing::Values(CurlCase{4, "socks4"}, CurlCase{4, "socks4a"}, CurlCase{5, "socks5"},
                                         CurlCase{5, "socks5h"}, CurlCase{6, "socks4"}, CurlCase{6, "socks4a"},
                                         CurlCase{6, "socks5"}, CurlCase{6, "socks5h"}, CurlCase{6, "http"}),
                         CaseName);

// A listener type the server has no listener of (a stray registry value)
// starts the general listener, which serves every kind of client.
class StrayListenerTypeTest : public SocksTest, public testing::WithParamInterface<int> {};

TEST_P(StrayListenerTypeTest, StartsTheGeneralListener) {
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 1000}});
    StartListener(GetParam());
    // -x with a bare address uses curl's default HTTP proxy scheme, so one listener must serve
    // HTTP, SOCKS4 and SOCKS5 clients.
    for (const char* option : {"-x", "--socks4", "--socks5"}) {
        const kvtest::CurlResult got = rig_.Curl({option, ProxyAddress(), origin.Url("page.bin")}, 30s);
        EXPECT_EQ(got.exitCode, 0) << option << ": " << got.log;
        EXPECT_TRUE(got.body == origin.Content("page.bin")) << option;
    }
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Types, StrayListenerTypeTest, testing::Values(0, 1, 3, 7),
                         [](const testing::TestParamInfo<int>& info) {
                             return "type" + std::to_string(info.param);
                         });

class SocksListenerTest : public SocksTest, public testing::WithParamInterface<int> {
protected:
    // The SOCKS versions the listener under test serves.
    bool Serves(int version) const { return GetParam() == 6 || GetParam() == version; }
};

TEST_P(SocksListenerTest, GreetingRequestAndDataInOneBlockAreAllTaken) {
    FakeUpstream echo({FakeScript().Echo()});
    StartListener(GetParam());
    const std::string payload = "first bytes" + kvtest::Origin::MakeContent("payload", 200000);
    // Later blocks that look like HTTP stay tunnel bytes.
    const std::string later = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    for (const int version : {4, 5}) {
        if (!Serves(version)) continue;
        // The counters are process-wide totals, so only the change over each round is compared.
        const std::uint64_t inBefore = CBaseServer::m_nDataReceived.load();
        const std::uint64_t outBefore = CBaseServer::m_nDataSent.load();
        LoopbackClient client;
        ASSERT_TRUE(client.Connect(port()));
        std::string expected;
        if (version == 4) {
            ASSERT_TRUE(client.SendAll(Socks4Request(echo.port()) + payload, 10s));
            // A SOCKS4 reply is always 8 bytes; its port bytes depend on the upstream socket, so
            // only bytes 0–1 and 4–7 are checked.
            const std::string reply = ReadExactly(client, 8, 10s);
            ASSERT_EQ(reply.size(), 8u);
            // 00 5A, then the upstream socket's own port and address.
            EXPECT_EQ(reply.substr(0, 2), "\x00\x5A"s);
            EXPECT_EQ(reply.substr(4), "\x7F\x00\x00\x01"s);
            expected = reply;
        } else {
            // The greeting offers two methods; the expected kS5Hello shows the relay picks no
            // authentication. The 12 bytes are the 2-byte hello plus the 10-byte success reply.
            ASSERT_TRUE(client.SendAll("\x05\x02\x00\x02"s + Socks5Request(echo.port()) + payload, 10s));
            EXPECT_EQ(ReadExactly(client, 12, 10s), kS5Hello + kS5Success);
            expected = kS5Hello + kS5Success;
        }
        // The payload was sent in the same block as the request, so getting it back intact shows
        // nothing after the request was dropped.
        EXPECT_TRUE(ReadExactly(client, payload.size(), 20s) == payload) << "SOCKS" << version;
        ASSERT_TRUE(client.SendAll(later));
        EXPECT_EQ(ReadExactly(client, later.size(), 10s), later) << "SOCKS" << version;
        client.Close();
        // Toolbar totals: upstream bytes in, client bytes out.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        const std::uint64_t echoed = payload.size() + later.size();
        // The sent counter can lag behind what the client already read, so this waits up to 5 s.
        // For example, SOCKS5 expects echoed + 12 bytes sent (hello and success), while SOCKS4
        // expects echoed + 8.
        while (CBaseServer::m_nDataSent.load() - outBefore < echoed + expected.size() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        // Only the echoed bytes count as received; the SOCKS request bytes the client sent are not
        // part of this total.
        EXPECT_EQ(CBaseServer::m_nDataReceived.load() - inBefore, echoed);
        EXPECT_EQ(CBaseServer::m_nDataSent.load() - outBefore, echoed + expected.size());
    }
}

TEST_P(SocksListenerTest, ShortGarbageAndRefusedRequestsGetTheFailureReplyAndClose) {
    // The "refused destination" cases point at this port.
    const kvtest::RefusingPort refusing;
    const std::uint16_t refused = refusing.port();
    StartListener(GetParam());
    const std::string greeting = "\x05\x01\x00"s;
    const struct {
        int version;
        const char* name;
        std::string bytes;
        bool endSending;
        std::string reply;
    } cases[] = {
        {4, "bind", "\x04\x02\x00\x50\x7F\x00\x00\x01\x00"s, false, kS4Fail},
        {4, "short, then the client ends", "\x04\x01\x00\x50"s, true, kS4Fail},
        {4, "user id without end", "\x04\x01\x00\x50\x7F\x00\x00\x01"s + std::string(300, 'u'), false, kS4Fail},
        {4, "port 0", Socks4Request(0), false, kS4Fail},
        {4, "refused destination", Socks4Request(refused), false, kS4Fail},
        {5, "bind", greeting + "\x05\x02\x00\x01\x7F\x00\x00\x01\x00\x50"s, false, kS5Hello + kS5Command},
        {5, "udp associate", greeting + "\x05\x03\x00\x01\x00\x00\x00\x00\x00\x00"s, false, kS5Hello + kS5Command},
        {5, "short, then the client ends", greeting + "\x05\x01\x00"s, true, kS5Hello + kS5Fail},
        {5, "greeting cut short", "\x05\x03\x00"s, true, "\x05\xFF"s},
        {5, "IPv6", greeting + "\x05\x01\x00\x04"s + std::string(15, '\0') + "\x01\x00\x50"s, false,
         kS5Hello + kS5Type},
        {5, "refused destination", greeting + Socks5Request(refused), false, kS5Hello + kS5Fail},
    };
    // Each case runs on its own connection and is skipped for a SOCKS version the listener does
    // not serve; every case must end with both the exact reply and a closed connection.
    for (const auto& c : cases) {
        if (!Serves(c.version)) continue;
        const Exchange got = Talk(port(), c.bytes, c.endSending);
        EXPECT_EQ(got.received, c.reply) << "SOCKS" << c.version << " " << c.name;
        EXPECT_TRUE(got.closed) << "SOCKS" << c.version << " " << c.name;
    }
    // Another version on a SOCKS listener is garbage too.
    if (GetParam() == 4) {
        // A SOCKS5 greeting sent to the SOCKS4 listener gets the SOCKS4 failure reply.
        EXPECT_EQ(Talk(port(), greeting, false).received, kS4Fail);
    }
    if (GetParam() == 5) {
        // SOCKS4 bytes sent to the SOCKS5 listener get the same two-byte reply as the cut-short
        // greeting.
        EXPECT_EQ(Talk(port(), "\x04\x01\x00\x50"s, false).received, "\x05\xFF"s);
    }
}

TEST_P(SocksListenerTest, TwoHundredSequentialConnectionsLeaveTheDescriptorsAsTheyWere) {
    const kvtest::Origin& origin = rig_.StartOrigin({{"small.bin", 100}});
    StartListener(GetParam());
    // The general listener is exercised with SOCKS5.
    const int version = GetParam() == 4 ? 4 : 5;
    const std::string get = "GET /small.bin HTTP/1.0\r\n\r\n";
    const std::string request =
        version == 4 ? Socks4Request(origin.port()) + get : "\x05\x01\x00"s + Socks5Request(origin.port()) + get;
    // The request and the GET go in one block. Since the origin's 100 bytes are the last ones
    // returned, after the SOCKS reply and the HTTP headers, only the tail is compared.
    const auto once = [&] {
        const Exchange got = Talk(port(), request, false);
        ASSERT_TRUE(got.closed);
        ASSERT_GE(got.received.size(), 100u);
        EXPECT_EQ(got.received.substr(got.received.size() - 100), origin.Content("small.bin"));
    };
    // A first round runs before the baseline is taken, so descriptors left open after the first
    // connection are counted in before.
    once();
    const int before = OpenDescriptors();
    // HasFatalFailure stops the loop after the first failed ASSERT inside once, which only returns
    // from the lambda.
    for (int i = 0; i < 200 && !HasFatalFailure(); ++i) once();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The relay may close its side after the client has seen the end, so the count is given up to
    // 10 s to fall back.
    while (OpenDescriptors() > before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_LE(OpenDescriptors(), before);
    // Closed connections are reaped at the next accept.
    CVirtualProxy& listener = GetParam() == 4   ? static_cast<CVirtualProxy&>(CProxyServer::mSock4Proxy)
                              : GetParam() == 5 ? static_cast<CVirtualProxy&>(CProxyServer::mSock5Proxy)
                                                : static_cast<CVirtualProxy&>(CProxyServer::mGeneralProxy);
    EXPECT_LE(listener.ClientCount(), 2);
}

TEST_P(SocksListenerTest, ExitWhileSetupsHangEndsCleanly) {
    // The firewall proxy accepts connections but never answers, so every setup hangs in the
    // firewall handshake.
    FakeUpstream silent({FakeScript().Silence(30s)});
    StartListener(GetParam(), false, silent.port());
    std::vector<LoopbackClient> clients(3);
    for (std::size_t i = 0; i < clients.size(); ++i) {
        ASSERT_TRUE(clients[i].Connect(port()));
        // On the general listener, client 0 uses SOCKS4 and the others SOCKS5, so both setup paths
        // are hanging at shutdown.
        const bool socks4 = GetParam() == 4 || (GetParam() == 6 && i == 0);
        ASSERT_TRUE(clients[i].SendAll(socks4 ? Socks4Request(9) : "\x05\x01\x00"s + Socks5Request(9)));
    }
    // All three setups must have reached the firewall before the engine is stopped.
    ASSERT_TRUE(silent.WaitAccepted(3, 10s));
    const auto started = std::chrono::steady_clock::now();
    StopEngine();
    // Stopping has to take far less than the 30 s the firewall stays silent, so hanging setups
    // must be cut short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    for (LoopbackClient& client : clients) client.ReadUntilClosed(5s);
    // The firewall seeing all three connections finish shows the relay closed its upstream side
    // too.
    EXPECT_TRUE(silent.WaitFinished(3, 10s));
}

// Names are refused as the HTTP listener's are: one the resolver does not
// know, one longer than 100 characters, one with a zero byte, an empty one.
// Every road would go through the firewall proxy, which sees no connection.
TEST_P(SocksListenerTest, NamesThatCannotBeResolvedGetTheFailureReplyWithoutAnyUpstreamAttempt) {
    FakeUpstream firewall({FakeScript().Echo()});
    StartListener(GetParam(), false, firewall.port());
    // The names are an unknown one, one of 101 characters, one holding a zero byte, and an empty
    // one.
    const std::string names[] = {"no-such-host.invalid", std::string(101, 'n'), "localhost\0.invalid"s, ""};
    for (const std::string& name : names) {
        const std::string shown = name.size() > 30 ? name.substr(0, 30) + "..." : name;
        // A SOCKS4a name ends at its first zero byte.
        if (Serves(4) && name.find('\0') == std::string::npos) {
            const Exchange got = Talk(port(), Socks4aRequest(name, 80), false);
            EXPECT_EQ(got.received, kS4Fail) << "SOCKS4a " << shown;
            EXPECT_TRUE(got.closed) << "SOCKS4a " << shown;
        }
        if (Serves(5)) {
            const Exchange got = Talk(port(), kS5Greeting + Socks5NameRequest(name, 80), false);
            EXPECT_EQ(got.received, kS5Hello + kS5Fail) << "SOCKS5 " << shown;
            EXPECT_TRUE(got.closed) << "SOCKS5 " << shown;
        }
    }
    // A short 200 ms check: the firewall must have accepted no connection for any name.
    EXPECT_FALSE(firewall.WaitAccepted(1, 200ms));
}

INSTANTIATE_TEST_SUITE_P(Listeners, SocksListenerTest, testing::Values(4, 5, 6),
                         [](const testing::TestParamInfo<int>& info) {
                             return "listener" + std::to_string(info.param);
                         });

TEST_F(SocksTest, BytesTheFirewallProxySentPastItsReplyFollowTheSuccessReply) {
    // The hop's own success reply is never passed through; the client must get the listener's
    // kS5Success, followed by the bytes the hop sent after its reply.
    const std::string granted = "\x05\x00\x00\x01\x7F\x00\x00\x01\x00\x50"s;
    // The script expects the 3-byte greeting, answers with a hello, expects the 10-byte request,
    // then sends its reply and the extra bytes in one block before echoing.
    FakeUpstream hop({FakeScript().Expect(3).Send("\x05\x00"s).Expect(10).Send(granted + "early bytes").Echo()});
    StartListener(PROXY_TYPE_SOCKS5, false, hop.port());
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    ASSERT_TRUE(client.SendAll("\x05\x01\x00"s + Socks5Request(80)));
    const std::string expected = kS5Hello + kS5Success + "early bytes";
    EXPECT_EQ(ReadExactly(client, expected.size(), 10s), expected);
    ASSERT_TRUE(client.SendAll("ping"));
    EXPECT_EQ(ReadExactly(client, 4, 10s), "ping");
}

// A current browser sends every destination as a name, 127.0.0.1 too.
TEST_F(SocksTest, HeadlessBrowserLoadsALoopbackPageThroughTheSocks5Listener) {
    // The test is skipped rather than failed when no browser is installed.
    if (!kvtest::LoopbackRig::HasBrowser()) {
        GTEST_SKIP() << "no headless browser here (Debian package " << kvtest::LoopbackRig::kBrowserProgram << ")";
    }
    const std::string marker = "relayed-by-name-3f9c";
    const kvtest::Origin& origin = rig_.StartOrigin(
        {{"page.html", 0, "<!DOCTYPE html><html><head><title>t</title></head><body><p id=\"m\">" + marker +
                              "</p></body></html>"}});
    StartListener(PROXY_TYPE_SOCKS5);
    // Both the name and the address are tried, since the browser sends each as a name.
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        const std::string url = "http://" + host + ":" + std::to_string(origin.port()) + "/page.html";
        const kvtest::BrowserResult got = rig_.Browse(url, ProxyAddress());
        EXPECT_EQ(got.exitCode, 0) << host << ": " << got.output;
        EXPECT_NE(got.output.find(marker), std::string::npos) << host << ": " << got.output;
    }
    // The page came through the relay.
    EXPECT_NE(origin.peer().Log().find("GET /page.html"), std::string::npos) << origin.peer().Log();
}

}  // namespace
