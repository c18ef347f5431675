// How a relayed connection ends, on every listener: a client that ends its
// stream after its request still gets the whole answer, in a tunnel an
// upstream that ends its stream first leaves the client sending, and a peer
// that stops taking bytes cannot keep a tunnel whose other side ended.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/eProxyType.h"
#include "engine/EngineFixture.h"
#include "kvres/RelayStrings.h"
#include "pool/PoolFixture.h"
#include "relay/engine/CProxyServer.h"
#include "relay/listeners/CRelayServerSock.h"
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

enum class Protocol { Http, Connect, Socks4, Socks5 };

struct ListenerCase {
    int listener;
    Protocol protocol;
};

std::string Label(const ListenerCase& c) {
    static const char* const kNames[] = {"http", "connect", "socks4", "socks5"};
    return "listener" + std::to_string(c.listener) + "_" + kNames[static_cast<int>(c.protocol)];
}

std::string CaseName(const testing::TestParamInfo<ListenerCase>& info) { return Label(info.param); }

void PrintTo(const ListenerCase& c, std::ostream* out) { *out << Label(c); }

TunnelOpening OpenTunnel(Protocol protocol, std::uint16_t port) {
    switch (protocol) {
    case Protocol::Connect: return ConnectOpening(port);
    case Protocol::Socks4: return Socks4Opening(port);
    case Protocol::Socks5: return Socks5Opening(port);
    case Protocol::Http: break;
    }
    return {};
}

std::string ReadExactly(LoopbackClient& client, std::size_t n, std::chrono::milliseconds limit) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
        if (client.ReadSome(got, 1s, n - got.size()) != LoopbackClient::Read::Data) break;
    }
    return got;
}

// The body of an HTTP response ("<no head>" without one).
std::string Body(const std::string& response) {
    const std::size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? "<no head>" : response.substr(end + 4);
}

class RelayClosingTest : public srvtest::EngineTest, public testing::WithParamInterface<ListenerCase> {
protected:
    ~RelayClosingTest() override { StopEngine(); }

    void StartListener(bool chain = false) {
        const int type = GetParam().listener;
        StartRunningEngine({.chain = chain, .chainLength = 2, .adjust = [type](CSettings& s) {
                                s.getPrivacySettings()->mListenerType = type;
                            }});
    }
    bool Tunnel() const { return GetParam().protocol != Protocol::Http; }

    kvtest::LoopbackRig rig_;
};

// The client sends its request and ends its stream either at once (the
// chain setup still runs) or once its tunnel is open. (Bytes in the block of
// a CONNECT head are not sent at once here: they belong to the tunnel, a
// case of its own.)
TEST_P(RelayClosingTest, ClientThatEndsItsStreamAfterTheRequestGetsTheWholeAnswer) {
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 2 * 1024 * 1024}});
    StartListener();
    const std::string get = "GET /page.bin HTTP/1.0\r\n\r\n";
    for (const bool atOnce : {true, false}) {
        if (atOnce ? GetParam().protocol == Protocol::Connect : !Tunnel()) continue;
        SCOPED_TRACE(atOnce ? "ends with the request" : "ends once the tunnel is open");
        LoopbackClient client;
        ASSERT_TRUE(client.Connect(port()));
        std::string response;
        if (Tunnel()) {
            const TunnelOpening opening = OpenTunnel(GetParam().protocol, origin.port());
            if (atOnce) {
                ASSERT_TRUE(client.SendAll(opening.request + get));
            } else {
                ASSERT_TRUE(client.SendAll(opening.request));
                ASSERT_EQ(ReadExactly(client, opening.answer, 10s).size(), opening.answer);
                ASSERT_TRUE(client.SendAll(get));
            }
            ASSERT_TRUE(client.EndSending());
            response = client.ReadUntilClosed(30s);
            if (atOnce) response.erase(0, std::min(response.size(), opening.answer));
        } else {
            const std::string host = "127.0.0.1:" + std::to_string(origin.port());
            ASSERT_TRUE(client.SendAll("GET http://" + host + "/page.bin HTTP/1.0\r\nHost: " + host + "\r\n\r\n"));
            ASSERT_TRUE(client.EndSending());
            response = client.ReadUntilClosed(30s);
        }
        EXPECT_TRUE(Body(response) == origin.Content("page.bin")) << response.size() << " bytes";
    }
}

// Dante passes an ended stream on as the relay does.
TEST_P(RelayClosingTest, ClientThatEndsItsStreamGetsTheWholeAnswerThroughAChainOfRealProxies) {
    const kvtest::Peer& first = rig_.StartDante();
    const kvtest::Peer& second = rig_.StartDante();
    const kvtest::Origin& origin = rig_.StartOrigin({{"page.bin", 1024 * 1024}});
    pooltest::SeedEngineDatabase({pooltest::LoopbackHop(first.port(), PROXY_TYPE_SOCKS5)},
                                 {pooltest::LoopbackHop(second.port(), PROXY_TYPE_SOCKS4)});
    StartListener(true);
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    std::string request = "GET /page.bin HTTP/1.0\r\n\r\n";
    std::size_t answer = 0;
    if (Tunnel()) {
        const TunnelOpening opening = OpenTunnel(GetParam().protocol, origin.port());
        answer = opening.answer;
        if (GetParam().protocol == Protocol::Connect) {
            ASSERT_TRUE(client.SendAll(opening.request));
            ASSERT_EQ(ReadExactly(client, answer, 20s).size(), answer);
            answer = 0;
        } else {
            request = opening.request + request;
        }
    } else {
        const std::string host = "127.0.0.1:" + std::to_string(origin.port());
        request = "GET http://" + host + "/page.bin HTTP/1.0\r\nHost: " + host + "\r\n\r\n";
    }
    ASSERT_TRUE(client.SendAll(request));
    ASSERT_TRUE(client.EndSending());
    const std::string response = client.ReadUntilClosed(60s);
    ASSERT_GE(response.size(), answer);
    EXPECT_TRUE(Body(response.substr(answer)) == origin.Content("page.bin")) << response.size() << " bytes";
}

// Polls until the condition holds or the limit passes.
bool Eventually(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

CVirtualProxy& ListenerOfType(int type) {
    switch (type) {
    case 2:
        return CProxyServer::mHttpProxy;
    case 4:
        return CProxyServer::mSock4Proxy;
    case 5:
        return CProxyServer::mSock5Proxy;
    default:
        return CProxyServer::mGeneralProxy;
    }
}

// A burst of connections that all end while no further client arrives: the
// relay must free them (objects and descriptors) without waiting for the
// next accept, which may not come for hours.
TEST_P(RelayClosingTest, ConnectionsThatEndWhileNoClientArrivesAreFreed) {
    constexpr std::size_t kClients = 16;
    const kvtest::Origin& origin = rig_.StartOrigin({{"small.bin", 100}});
    StartListener();
    CVirtualProxy& listener = ListenerOfType(GetParam().listener);
    const std::string host = "127.0.0.1:" + std::to_string(origin.port());
    const std::string get = "GET /small.bin HTTP/1.0\r\n\r\n";
    const auto exchange = [&](LoopbackClient& client) {
        std::string response;
        if (Tunnel()) {
            const TunnelOpening opening = OpenTunnel(GetParam().protocol, origin.port());
            ASSERT_TRUE(client.SendAll(opening.request));
            ASSERT_EQ(ReadExactly(client, opening.answer, 10s).size(), opening.answer);
            ASSERT_TRUE(client.SendAll(get));
        } else {
            ASSERT_TRUE(client.SendAll("GET http://" + host + "/small.bin HTTP/1.0\r\nHost: " + host + "\r\n\r\n"));
        }
        response = client.ReadUntilClosed(10s);
        EXPECT_TRUE(Body(response) == origin.Content("small.bin")) << response.size() << " bytes";
        client.Close();
    };
    // The relay's lazily started helpers are running before the count.
    LoopbackClient first;
    ASSERT_TRUE(first.Connect(port()));
    ASSERT_NO_FATAL_FAILURE(exchange(first));
    const int before = OpenDescriptors();

    std::vector<LoopbackClient> clients(kClients);
    for (LoopbackClient& client : clients) ASSERT_TRUE(client.Connect(port()));
    // Every connection is taken before any ends: no later accept reaps them.
    ASSERT_TRUE(Eventually([&] { return listener.ClientCount() >= static_cast<int>(kClients); }, 10s));
    for (LoopbackClient& client : clients) ASSERT_NO_FATAL_FAILURE(exchange(client));
    EXPECT_TRUE(Eventually([&] { return listener.ClientCount() == 0; }, 10s))
        << listener.ClientCount() << " connection objects left";
    EXPECT_TRUE(Eventually([&] { return OpenDescriptors() <= before; }, 10s))
        << OpenDescriptors() << " descriptors, " << before << " before";
}

// Clients that give up (with a reset) while their setup waits for a
// firewall proxy that never answers: each setup ends at once, and the
// connection is freed when it hands over, with no further client arriving.
TEST_P(RelayClosingTest, ConnectionsLeftDuringTheirSetupAreFreedWhenTheSetupEnds) {
    constexpr std::size_t kClients = 8;
    FakeUpstream silent({FakeScript().Silence(20s)});
    const int type = GetParam().listener;
    StartRunningEngine({.adjust = [&](CSettings& s) {
        s.getPrivacySettings()->mListenerType = type;
        srvtest::UseLoopbackFirewall(s, silent.port(), PROXY_TYPE_SOCKS5);
    }});
    CVirtualProxy& listener = ListenerOfType(GetParam().listener);
    const std::uint16_t destination = kvtest::FreeLoopbackPort();
    const int before = OpenDescriptors();

    std::vector<LoopbackClient> clients(kClients);
    for (LoopbackClient& client : clients) {
        ASSERT_TRUE(client.Connect(port()));
        if (Tunnel()) {
            ASSERT_TRUE(client.SendAll(OpenTunnel(GetParam().protocol, destination).request));
        } else {
            const std::string host = "127.0.0.1:" + std::to_string(destination);
            ASSERT_TRUE(client.SendAll("GET http://" + host + "/ HTTP/1.1\r\nHost: " + host + "\r\n\r\n"));
        }
    }
    // Every setup waits on the silent hop.
    ASSERT_TRUE(silent.WaitAccepted(kClients, 10s));
    for (LoopbackClient& client : clients) client.Reset();
    EXPECT_TRUE(Eventually([&] { return listener.ClientCount() == 0; }, 10s))
        << listener.ClientCount() << " connection objects left";
    silent.Stop();
    EXPECT_TRUE(Eventually([&] { return OpenDescriptors() <= before; }, 10s))
        << OpenDescriptors() << " descriptors, " << before << " before";
}

// A plain HTTP connection ends with the upstream's answer; tunnels do not.
class TunnelClosingTest : public RelayClosingTest {
protected:
    // Connects the client and opens its tunnel to 127.0.0.1:destination.
    void OpenTunnelTo(LoopbackClient& client, std::uint16_t destination) {
        ASSERT_TRUE(client.Connect(port()));
        const TunnelOpening opening = OpenTunnel(GetParam().protocol, destination);
        ASSERT_TRUE(client.SendAll(opening.request));
        ASSERT_EQ(ReadExactly(client, opening.answer, 10s).size(), opening.answer);
    }
};

TEST_P(TunnelClosingTest, UpstreamThatEndsItsStreamFirstLeavesTheClientSending) {
    FakeUpstream fake({FakeScript().ExpectUntil("hello").Send("answer").EndSending()});
    StartListener();
    LoopbackClient client;
    ASSERT_NO_FATAL_FAILURE(OpenTunnelTo(client, fake.port()));
    ASSERT_TRUE(client.SendAll("hello"));
    // The answer, then the upstream's end of stream.
    EXPECT_EQ(client.ReadUntilClosed(10s), "answer");
    ASSERT_TRUE(client.SendAll("more bytes"));
    ASSERT_TRUE(client.EndSending());
    ASSERT_TRUE(fake.WaitFinished(1, 10s));
    const kvtest::FakeSession session = fake.Sessions().at(0);
    EXPECT_EQ(session.received, "hellomore bytes");
    EXPECT_TRUE(session.clientClosed);
}

// The destination takes the start of an upload, ends its stream and closes
// with the rest unread (a server that gives up on a transfer): the
// connection is lost. A client sending straight to it fails; through the
// tunnel it must fail too, not go on sending into nothing and be told, once
// it has sent everything, that all went well.
TEST_P(TunnelClosingTest, UploadToADestinationThatClosesMidwayFailsTheClient) {
    constexpr std::size_t kTaken = 64 * 1024;
    constexpr std::size_t kPiece = 256 * 1024;
    constexpr std::size_t kUpload = 64 * 1024 * 1024;
    FakeUpstream fake({FakeScript().Expect(kTaken).Close()});
    StartListener();
    LoopbackClient client;
    ASSERT_NO_FATAL_FAILURE(OpenTunnelTo(client, fake.port()));
    const std::string piece(kPiece, 'u');
    std::size_t sent = 0;
    while (sent < kUpload && client.SendAll(piece, 10s)) sent += kPiece;
    EXPECT_LT(sent, kUpload) << "the whole upload was taken";
    std::string rest;
    LoopbackClient::Read end = LoopbackClient::Read::Data;
    for (int i = 0; i < 8 && end == LoopbackClient::Read::Data; ++i) end = client.ReadSome(rest, 10s);
    EXPECT_NE(end, LoopbackClient::Read::TimedOut) << "the client's connection stays open";
    ASSERT_TRUE(fake.WaitFinished(1, 10s));
    // The fake records whole reads, so its last one may hold more than it
    // asked for.
    const std::size_t received = fake.Sessions().at(0).received.size();
    EXPECT_GE(received, kTaken);
    EXPECT_LT(received, kUpload);
}

// True while this host has an open connection with port as its local port
// (else its peer's port). Listeners and connections in TIME-WAIT do not
// count: an earlier test's connections to the same port number may linger
// there for a minute.
bool OpenConnectionWith(std::uint16_t port, bool local) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, "%04X", port);
    constexpr std::string_view kTimeWait = "06";
    constexpr std::string_view kListening = "0A";
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, ours, peer, state;
        fields >> slot >> ours >> peer >> state;
        const std::string& address = local ? ours : peer;
        if (state != kListening && state != kTimeWait && address.substr(address.find(':') + 1) == wanted) return true;
    }
    return false;
}

// Waits, bounded, until no such connection is left; true when none is.
bool ConnectionsEnd(std::uint16_t port, bool local, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (OpenConnectionWith(port, local) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
    }
    return !OpenConnectionWith(port, local);
}

// A destination that accepts and then never reads, writes or closes: its
// window is shut after a few kilobytes.
class StalledDestination {
public:
    StalledDestination() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const int small = 4096;
        ::setsockopt(listener_.get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_.get(), 4) != 0 ||
            ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no stalled destination";
        }
        port_ = ntohs(address.sin_port);
    }
    std::uint16_t port() const { return port_; }
    // True once the relay's connection came, within limit.
    bool Accept(std::chrono::milliseconds limit) {
        pollfd ready{listener_.get(), POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(limit.count())) != 1) return false;
        accepted_ = kvtest::UniqueFd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        return static_cast<bool>(accepted_);
    }
    // True while the relay's connection to the destination is open.
    bool Reached() const { return OpenConnectionWith(port_, false); }
    // True once the relay ended its stream towards the destination, within
    // limit (nothing is read: the bytes stay untaken).
    bool SawEnd(std::chrono::milliseconds limit) const {
        pollfd ended{accepted_.get(), POLLRDHUP, 0};
        return ::poll(&ended, 1, static_cast<int>(limit.count())) == 1 && (ended.revents & POLLRDHUP);
    }

private:
    kvtest::UniqueFd listener_;
    kvtest::UniqueFd accepted_;
    std::uint16_t port_ = 0;
};

// The limit the relay sets once one side ended, shortened for a test.
class ShortUntakenLimit {
public:
    explicit ShortUntakenLimit(std::chrono::milliseconds limit) { CRelayServerSock::SetUntakenLimit(limit); }
    ~ShortUntakenLimit() {
        CRelayServerSock::SetUntakenLimit(std::chrono::milliseconds(CRelayServerSock::kUntakenLimitMs));
    }
};

// The client sends its request, ends its stream and then leaves for good,
// with a reset or as a program that exits; the destination never answers
// nor closes. The relay keeps the connection for the answer while the
// client only ended its sending, but not once the client is gone.
TEST_P(RelayClosingTest, ClientThatLeavesWhileTheDestinationIsSilentFreesTheConnection) {
    const ShortUntakenLimit limit(1s);
    StartListener();
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "leaves with a reset" : "leaves as a program that exits");
        StalledDestination destination;
        const std::string host = "127.0.0.1:" + std::to_string(destination.port());
        LoopbackClient client;
        ASSERT_TRUE(client.Connect(port()));
        if (Tunnel()) {
            const TunnelOpening opening = OpenTunnel(GetParam().protocol, destination.port());
            ASSERT_TRUE(client.SendAll(opening.request));
            ASSERT_EQ(ReadExactly(client, opening.answer, 10s).size(), opening.answer);
            ASSERT_TRUE(client.SendAll("GET / HTTP/1.0\r\n\r\n"));
        } else {
            ASSERT_TRUE(client.SendAll("GET http://" + host + "/ HTTP/1.0\r\nHost: " + host + "\r\n\r\n"));
        }
        ASSERT_TRUE(destination.Accept(10s));
        ASSERT_TRUE(client.EndSending());
        // The relay has seen the client's end and passed it on.
        ASSERT_TRUE(destination.SawEnd(10s));
        reset ? client.Reset() : client.Leave();
        EXPECT_TRUE(Eventually([&] { return ListenerOfType(GetParam().listener).ClientCount() == 0; }, 20s))
            << "the relay still holds the connection";
        EXPECT_TRUE(ConnectionsEnd(port(), true, 20s)) << "the relay still holds the client's socket";
    }
}

// The client sends more than the destination takes and leaves, its end
// seen by the relay (a little) or stuck behind what the relay no longer
// reads (more than the relay keeps, so that sending stops short): the relay
// gives the connection up.
TEST_P(TunnelClosingTest, ClientThatLeavesADestinationThatStoppedReadingFreesTheTunnel) {
    const ShortUntakenLimit limit(1s);
    StartListener();
    for (const std::size_t sent : {std::size_t{64 * 1024}, std::size_t{6 * 1024 * 1024}}) {
        SCOPED_TRACE(std::to_string(sent) + " bytes sent");
        StalledDestination destination;
        LoopbackClient client;
        ASSERT_NO_FATAL_FAILURE(OpenTunnelTo(client, destination.port()));
        ASSERT_TRUE(destination.Accept(5s));
        const bool whole = client.SendAll(std::string(sent, 'x'), 3s);
        if (sent < CRelayServerSock::kPendingLimit) {
            ASSERT_TRUE(whole);
        }
        client.Close();
        EXPECT_TRUE(ConnectionsEnd(destination.port(), false, 20s)) << "the relay still holds the tunnel";
    }
}

// This process's socket whose peer is 127.0.0.1:port (-1 when none).
int SocketWithPeerPort(std::uint16_t port) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == port) {
            return fd;
        }
    }
    return -1;
}

// After a sleep the machine may wake on another network: an upstream
// connection made before is gone without a word, and what is sent to it is
// never acknowledged. The client still waits on its connection (a kept-alive
// one, or a tunnel): the relay gives the connection up within the limit, as
// it does for a destination that stops taking bytes, instead of retrying for
// a quarter of an hour; an idle one is probed so that a vanished peer is
// found at all (a peer that never acknowledges cannot be made on loopback;
// its probes are what find it).
TEST_P(RelayClosingTest, UpstreamThatStopsTakingBytesEndsTheConnectionTheClientKeeps) {
    constexpr std::size_t kSent = 64 * 1024;
    const ShortUntakenLimit limit(1s);
    StartListener();
    StalledDestination destination;
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    const std::string host = "127.0.0.1:" + std::to_string(destination.port());
    std::string request = "POST http://" + host + "/ HTTP/1.1\r\nHost: " + host +
                          "\r\nContent-Length: " + std::to_string(kSent) + "\r\n\r\n";
    if (Tunnel()) {
        const TunnelOpening opening = OpenTunnel(GetParam().protocol, destination.port());
        ASSERT_TRUE(client.SendAll(opening.request));
        ASSERT_EQ(ReadExactly(client, opening.answer, 10s).size(), opening.answer);
        request = "POST / HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
    } else {
        ASSERT_TRUE(client.SendAll(request));
        request.clear();
    }
    ASSERT_TRUE(destination.Accept(10s));
    // Once the connected upstream is handed to the relay.
    const auto probed = [&] {
        const int upstream = SocketWithPeerPort(destination.port());
        int on = 0;
        socklen_t length = sizeof on;
        return upstream >= 0 && ::getsockopt(upstream, SOL_SOCKET, SO_KEEPALIVE, &on, &length) == 0 && on == 1;
    };
    EXPECT_TRUE(Eventually(probed, 10s)) << "an idle upstream is never probed";
    ASSERT_TRUE(client.SendAll(request + std::string(kSent, 'x'), 3s));
    EXPECT_TRUE(ConnectionsEnd(destination.port(), false, 20s)) << "the relay still holds the upstream";
    std::string rest;
    EXPECT_NE(client.ReadSome(rest, 10s), LoopbackClient::Read::TimedOut) << "the client still waits";
}

// The upstream sends its answer and ends; the client never reads it: once
// the client has left it untaken, the relay gives the connection up too.
TEST_P(TunnelClosingTest, ClientThatTakesNothingAfterTheUpstreamEndedFreesTheTunnel) {
    const ShortUntakenLimit limit(1s);
    FakeUpstream fake({FakeScript().ExpectUntil("hello").Send(std::string(200 * 1024, 'a')).Close()});
    StartListener();
    LoopbackClient client;
    ASSERT_NO_FATAL_FAILURE(OpenTunnelTo(client, fake.port()));
    ASSERT_TRUE(client.SendAll("hello"));
    ASSERT_TRUE(fake.WaitFinished(1, 10s));
    EXPECT_TRUE(ConnectionsEnd(port(), true, 20s)) << "the relay still holds the client's connection";
}

// A client that is still sending when the relay answers and closes (an
// upload answered early, a refusal, a failed setup) reads the whole answer
// and an orderly end: its connection is never reset under it, as it would
// be by closing with its bytes unread.
enum class EarlyAnswer {
    UpstreamRefusesUpload,
    FailedSetup,
    HeadTooLarge,
    BadFraming,
    StopListed,
    SocksFailure,
    OtherProtocol
};

struct EarlyAnswerCase {
    int listener;
    EarlyAnswer answer;
    int socksVersion = 0;
};

std::string Label(const EarlyAnswerCase& c) {
    static const char* const kNames[] = {"upstream_refuses_upload", "failed_setup", "head_too_large",
                                         "bad_framing",             "stop_listed",  "socks_failure",
                                         "other_protocol"};
    std::string label = "listener" + std::to_string(c.listener) + "_" + kNames[static_cast<int>(c.answer)];
    if (c.socksVersion != 0) label += std::to_string(c.socksVersion);
    return label;
}

void PrintTo(const EarlyAnswerCase& c, std::ostream* out) { *out << Label(c); }

class EarlyAnswerClosingTest : public srvtest::EngineTest, public testing::WithParamInterface<EarlyAnswerCase> {
protected:
    ~EarlyAnswerClosingTest() override { StopEngine(); }
};

TEST_P(EarlyAnswerClosingTest, ClientStillSendingReadsTheWholeAnswerAndAnOrderlyEnd) {
    constexpr std::string_view kTooLarge = "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    FakeUpstream fake({FakeScript().ExpectUntil("\r\n\r\n").Send(std::string(kTooLarge)).Close()});
    const kvtest::RefusingPort refusing;
    const EarlyAnswerCase c = GetParam();
    StartRunningEngine({.adjust = [&c](CSettings& s) {
        s.getPrivacySettings()->mListenerType = c.listener;
        COutFiltration& out = s.getFiltrationSettings()->mOutFiltration;
        out.SetEnable(1);
        out.SetEnableServerList(1);
        out.SetServerStopList({"stopped.example"});
    }});
    const auto upload = [](std::uint16_t port, const std::string& host) {
        const std::string target = "127.0.0.1:" + std::to_string(port);
        return "POST http://" + target + "/upload HTTP/1.1\r\nHost: " + host +
               "\r\nContent-Length: 1000000000\r\n\r\n";
    };
    const std::string origin = "127.0.0.1:" + std::to_string(fake.port());
    std::string opening;
    std::string answer;
    switch (c.answer) {
    case EarlyAnswer::UpstreamRefusesUpload:
        opening = upload(fake.port(), origin);
        answer = kTooLarge;
        break;
    case EarlyAnswer::FailedSetup:
        opening = upload(refusing.port(), "127.0.0.1");
        answer = "HTTP/1.0 502 Bad Gateway\r\nContent-Type: text/plain\r\nContent-Length: 29\r\n"
                 "Connection: close\r\n\r\nCannot find the desired page!";
        break;
    case EarlyAnswer::HeadTooLarge:
        // The filler goes on inside the head's last field.
        opening = "GET http://" + origin + "/ HTTP/1.1\r\nHost: " + origin + "\r\nX-Long: ";
        answer = "HTTP/1.0 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        break;
    case EarlyAnswer::BadFraming:
        opening = "POST http://" + origin + "/ HTTP/1.1\r\nHost: " + origin + "\r\nContent-Length: many\r\n\r\n";
        answer = "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        break;
    case EarlyAnswer::OtherProtocol:
        // A TLS hello from a client set up for a secure proxy: no head end
        // ever comes, and the first byte is no method's.
        opening = std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + std::string(32, '\x5a');
        answer = "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        break;
    case EarlyAnswer::StopListed:
        opening = upload(fake.port(), "stopped.example");
        answer = "HTTP/1.0 403 Forbidden\r\nContent-Type: text/html\r\n\r\n" + kvres::RelayStrings().LoadString(1001);
        break;
    case EarlyAnswer::SocksFailure:
        // The client's data follows its request at once.
        opening = c.socksVersion == 4 ? Socks4Request(refusing.port()) : kS5Greeting + Socks5Request(refusing.port());
        answer = c.socksVersion == 4 ? kS4Fail : kS5Hello + kS5Fail;
        break;
    }
    // Each run may or may not meet the close with bytes in flight; several
    // make the reset all but certain where it happens.
    for (int run = 0; run < 5 && !HasFailure(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        LoopbackClient client;
        ASSERT_TRUE(client.Connect(port()));
        ASSERT_TRUE(client.SendAll(opening));
        const LoopbackClient::Upload got = client.SendWhileReading(20s, 256 * 1024 * 1024);
        EXPECT_EQ(got.received, answer);
        EXPECT_TRUE(got.end == LoopbackClient::Read::Closed)
            << (got.end == LoopbackClient::Read::Error ? "reset" : "no end") << " after " << got.sent << " bytes sent";
    }
}

// The relay had read every byte the client sent when it answered and
// closed; the client, still uploading, sends again before it looks at the
// answer (as curl does between its reads): those sends must not fail, as
// they did when they met the closed socket and its reset.
TEST_F(EarlyAnswerClosingTest, ClientThatSendsAgainAfterTheRelayClosedIsNotReset) {
    constexpr std::string_view kTooLarge = "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n\r\n";
    FakeUpstream fake({FakeScript().ExpectUntil("\r\n\r\n").Send(std::string(kTooLarge)).Close()});
    StartRunningEngine();
    const std::string origin = "127.0.0.1:" + std::to_string(fake.port());
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(port()));
    ASSERT_TRUE(client.SendAll("POST http://" + origin + "/upload HTTP/1.1\r\nHost: " + origin +
                               "\r\nContent-Length: 1000000000\r\n\r\n" + std::string(1024, 'u')));
    ASSERT_TRUE(fake.WaitFinished(1, 10s));
    // The answer and the relay's end have come by now; the client sends on.
    std::this_thread::sleep_for(300ms);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(client.SendAll(std::string(16 * 1024, 'u'), 2s)) << "send " << i << " failed";
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(client.ReadUntilClosed(10s), kTooLarge);
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, EarlyAnswerClosingTest,
    testing::Values(EarlyAnswerCase{2, EarlyAnswer::UpstreamRefusesUpload}, EarlyAnswerCase{2, EarlyAnswer::FailedSetup},
                    EarlyAnswerCase{2, EarlyAnswer::HeadTooLarge}, EarlyAnswerCase{2, EarlyAnswer::BadFraming},
                    EarlyAnswerCase{2, EarlyAnswer::StopListed}, EarlyAnswerCase{2, EarlyAnswer::OtherProtocol},
                    EarlyAnswerCase{6, EarlyAnswer::OtherProtocol}, EarlyAnswerCase{6, EarlyAnswer::UpstreamRefusesUpload},
                    EarlyAnswerCase{6, EarlyAnswer::HeadTooLarge}, EarlyAnswerCase{4, EarlyAnswer::SocksFailure, 4},
                    EarlyAnswerCase{5, EarlyAnswer::SocksFailure, 5}, EarlyAnswerCase{6, EarlyAnswer::SocksFailure, 4},
                    EarlyAnswerCase{6, EarlyAnswer::SocksFailure, 5}),
    [](const testing::TestParamInfo<EarlyAnswerCase>& info) { return Label(info.param); });

INSTANTIATE_TEST_SUITE_P(Listeners, RelayClosingTest,
                         testing::Values(ListenerCase{2, Protocol::Http}, ListenerCase{2, Protocol::Connect},
                                         ListenerCase{4, Protocol::Socks4}, ListenerCase{5, Protocol::Socks5},
                                         ListenerCase{6, Protocol::Http}, ListenerCase{6, Protocol::Connect},
                                         ListenerCase{6, Protocol::Socks4}, ListenerCase{6, Protocol::Socks5}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Listeners, TunnelClosingTest,
                         testing::Values(ListenerCase{2, Protocol::Connect}, ListenerCase{4, Protocol::Socks4},
                                         ListenerCase{5, Protocol::Socks5}, ListenerCase{6, Protocol::Connect},
                                         ListenerCase{6, Protocol::Socks4}, ListenerCase{6, Protocol::Socks5}),
                         CaseName);

}  // namespace
