/*
 * Tests a Winsock-style socket layer built over POSIX sockets: error-code mapping, address
 * parsing, startup versioning, what closing does to the peer, listen backlog, waits on sockets,
 * name resolution limited to loopback, and how sockets share the process's descriptor limit. Most
 * tests open real loopback connections through the kvtest helpers and check results in WSA terms
 * through WSAGetLastError. RunPeer plays the far end of a closing connection and reports in a
 * PeerOutcome how its stream ended. Tests that need a fresh process run through RunTestInChild,
 * which forks, prepares the child and re-executes this binary filtered to one test. That test is
 * skipped unless the environment variable its parent sets is present. LoweredDescriptorLimit
 * shrinks the soft descriptor limit for one scope.
 */
#include "platform/Sockets.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHelpers.h"
#include "platform/Event.h"
#include "platform/Process.h"
#include "platform/Time.h"
#include "platform/Wait.h"
#include "support/TempRoot.h"

namespace {

using namespace platform;
using kvtest::Loopback;

// Tests in NetSocketsTest open real loopback sockets; the SocketsTest ones never connect anything.
class SocketsTest : public kvtest::RootedTest {};
class NetSocketsTest : public kvtest::RootedTest {};

// Several errno values fold into one WSA code: EAGAIN and EINPROGRESS both give WSAEWOULDBLOCK,
// EPIPE gives WSAECONNRESET, EBADF gives WSAENOTSOCK. The last four checks pin the constants' own
// numbers, not just the mapping.
TEST_F(SocketsTest, MapsErrnoToWsaNumbers) {
    const struct {
        int err;
        int wsa;
    } cases[] = {
        {0, 0},
        {EAGAIN, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEWOULDBLOCK},
        {EALREADY, WSAEALREADY},
        {EISCONN, WSAEISCONN},
        {ENOTCONN, WSAENOTCONN},
        {ECONNREFUSED, WSAECONNREFUSED},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},
        {ETIMEDOUT, WSAETIMEDOUT},
        {EADDRINUSE, WSAEADDRINUSE},
        {EINVAL, WSAEINVAL},
        {ENOTSOCK, WSAENOTSOCK},
        {EBADF, WSAENOTSOCK},
        {ENOBUFS, WSAENOBUFS},
    };
    // Streaming c.err names the failing errno in the failure message.
    for (const auto& c : cases) EXPECT_EQ(WSAErrorFromErrno(c.err), c.wsa) << c.err;
    EXPECT_EQ(WSAEWOULDBLOCK, 10035);
    EXPECT_EQ(WSAEALREADY, 10037);
    EXPECT_EQ(WSAEINVAL, 10022);
    EXPECT_EQ(WSANOTINITIALISED, 10093);
}

TEST_F(SocketsTest, ReadsDottedAddresses) {
    // htonl turns the host-order constant into network order, so 0x7F000001 is the bytes 127, 0,
    // 0, 1 that inet_addr must produce.
    EXPECT_EQ(platform::inet_addr("127.0.0.1"), htonl(0x7F000001));
    EXPECT_EQ(platform::inet_addr("10.1.2.3"), htonl(0x0A010203));
    // A host name, an empty string and a null pointer are not dotted addresses, and each yields
    // INADDR_NONE_VALUE.
    EXPECT_EQ(platform::inet_addr("www.example.com"), INADDR_NONE_VALUE);
    EXPECT_EQ(platform::inet_addr(""), INADDR_NONE_VALUE);
    EXPECT_EQ(platform::inet_addr(nullptr), INADDR_NONE_VALUE);
    in_addr a{htonl(0xC0A80001)};
    // inet_ntoa takes a network-order address: 0xC0A80001 prints as 192.168.0.1.
    EXPECT_STREQ(platform::inet_ntoa(a), "192.168.0.1");
}

// The granted version is the lower of the request and 2.2: 3.0 comes back as 0x0202, 1.1 is
// granted as asked, and 1.0 is refused with WSAVERNOTSUPPORTED. Repeated startups with no cleanup
// between them each succeed.
TEST_F(SocketsTest, StartupGrantsAtMostVersionTwoTwo) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(data.wVersion, 0x0202);
    ASSERT_EQ(WSAStartup(MAKEWORD(3, 0), &data), 0);
    EXPECT_EQ(data.wVersion, 0x0202);
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    EXPECT_EQ(data.wVersion, 0x0101);
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
}

TEST_F(SocketsTest, ClosedHandleFailsWithWsaError) {
    char byte = 0;
    // 12345 is a handle this test never opened; the failure surfaces as WSAENOTSOCK, the code
    // EBADF maps to.
    EXPECT_EQ(platform::recv(12345, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

// Were send to raise SIGPIPE on the dead connection, the test process would end instead of
// reaching the expectations below.
TEST_F(NetSocketsTest, SendToClosedPeerFailsWithoutEndingProcess) {
    std::uint16_t port = 0;
    const SOCKET listener = kvtest::MakeListener(port);
    const SOCKET client = kvtest::ConnectTo(port);
    const SOCKET server = platform::accept(listener, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);
    platform::closesocket(server);
    const char data[4096] = {};
    int result = 0;
    // The first sends after the peer's close are usually still accepted into kernel buffers, so
    // this retries up to 100 times, 5 ms apart, and stops at the first failure.
    for (int i = 0; i < 100 && result != SOCKET_ERROR; ++i) {
        result = platform::send(client, data, sizeof data, 0);
        if (result != SOCKET_ERROR) Sleep(5);
    }
    EXPECT_EQ(result, SOCKET_ERROR);
    // Whether the kernel reports EPIPE or ECONNRESET, both map to WSAECONNRESET.
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    platform::closesocket(client);
    platform::closesocket(listener);
}

// How the peer's stream ended after the answer: an orderly end, a reset.
struct PeerOutcome {
    // Every byte read before the stream ended, in order.
    std::string received;
    // Set when recv returned 0, the peer's orderly end.
    bool orderlyEnd = false;
    // Set when recv failed or a send failed with anything but EAGAIN.
    bool reset = false;
    // Filler bytes the kernel accepted from this peer.
    std::size_t sent = 0;
};

// The peer of a closing connection: sends filler (when sending) as fast as
// it goes, at most maxBytes, and reads what comes first, until its stream
// ends or fails, or 20 s pass.
PeerOutcome RunPeer(SOCKET s, bool sending, std::size_t maxBytes) {
    // Each round polls up to 200 ms. Input, hangup or error wins over sending, so an end or reset
    // is found through recv even while POLLOUT is also set. Only when neither holds does it send
    // one chunk without blocking. If the 20 s deadline passes, both flags stay false.
    PeerOutcome outcome;
    const std::string filler(16 * 1024, 'p');
    char buffer[16 * 1024];
    const DWORD deadline = platform::GetTickCount() + 20000;
    while (platform::GetTickCount() < deadline) {
        // Once sent reaches maxBytes, or when not sending at all, only input is waited for.
        const short events = sending && outcome.sent < maxBytes ? POLLIN | POLLOUT : POLLIN;
        pollfd entry{s, events, 0};
        // A timeout or a poll failure just starts the next round until the deadline.
        if (::poll(&entry, 1, 200) <= 0) continue;
        if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(s, buffer, sizeof buffer, 0);
            if (got > 0) {
                outcome.received.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            // A negative recv counts as a reset whatever its errno.
            outcome.orderlyEnd = got == 0;
            outcome.reset = got < 0;
            return outcome;
        }
        // MSG_NOSIGNAL keeps a dead connection from raising SIGPIPE, and MSG_DONTWAIT with the
        // EAGAIN check lets a full buffer simply wait for the next round; partial sends are
        // counted.
        const ssize_t sent = ::send(s, filler.data(), filler.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) outcome.sent += static_cast<std::size_t>(sent);
        if (sent < 0 && errno != EAGAIN) {
            outcome.reset = true;
            return outcome;
        }
    }
    return outcome;
}

// Closing a connection with the peer's bytes unread, or while the peer is
// still sending, must not reset it: the peer reads the answer and an
// orderly end. (A reset makes clients such as curl report a send failure
// instead of the answer.)
TEST_F(NetSocketsTest, ClosingNeverResetsAPeerWithInputUnreadOrStillSending) {
    const struct {
        const char* name;
        bool peerKeepsSending;  // else: it sent once, and the bytes stay unread
        bool marked;            // LingerOnClose before the close
    } cases[] = {
        {"bytes unread", false, false},
        {"bytes unread, marked", false, true},
        {"peer still sending, marked", true, true},
    };
    // Each case builds its own listener and connection, so one case's leftovers can't affect the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint16_t port = 0;
        const SOCKET listener = kvtest::MakeListener(port);
        const SOCKET client = kvtest::ConnectTo(port);
        const SOCKET server = platform::accept(listener, nullptr, nullptr);
        ASSERT_NE(server, INVALID_SOCKET);
        const std::string upload(64 * 1024, 'u');
        // The blocking send returns only once all 64 KiB are queued for the server.
        ASSERT_EQ(::send(client, upload.data(), upload.size(), MSG_NOSIGNAL), static_cast<ssize_t>(upload.size()));
        // The server has the bytes (unread) before it answers.
        for (int i = 0; i < 200; ++i) {
            DWORD waiting = 0;
            if (platform::ioctlsocket(server, FIONREAD, &waiting) == 0 && waiting > 0) break;
            Sleep(5);
        }
        std::thread peer;
        PeerOutcome outcome;
        // The sending peer starts before the answer goes out, so the client is still pushing data
        // while the server marks, answers and closes. It writes outcome by reference, which is
        // read only after join.
        if (c.peerKeepsSending) peer = std::thread([&] { outcome = RunPeer(client, true, 64 * 1024 * 1024); });
        if (c.marked) {
            EXPECT_EQ(platform::LingerOnClose(server), 0);
        }
        const std::string answer = "HTTP/1.1 413 Payload Too Large\r\n\r\n";
        ASSERT_EQ(platform::send(server, answer.data(), static_cast<int>(answer.size()), 0),
                  static_cast<int>(answer.size()));
        // closesocket succeeds even with input unread.
        EXPECT_EQ(platform::closesocket(server), 0);
        if (peer.joinable()) {
            peer.join();
        } else {
            // A peer that sent only once is read here, after the close.
            outcome = RunPeer(client, false, 0);
        }
        // Exact equality: the answer arrives whole and nothing follows it.
        EXPECT_EQ(outcome.received, answer);
        // On failure this says what came instead, a reset or no end within 20 s, and how much the
        // peer had sent.
        EXPECT_TRUE(outcome.orderlyEnd) << (outcome.reset ? "reset" : "no end") << " after " << outcome.sent;
        platform::closesocket(client);
        platform::closesocket(listener);
    }
}

// A connection this program made is cut at once, input unread or not: a
// download the user stopped must not go on filling the line until the
// lingering bounds run out.
TEST_F(NetSocketsTest, ClosingAConnectionWeMadeWithInputUnreadCutsItAtOnce) {
    std::uint16_t port = 0;
    const SOCKET listener = kvtest::MakeListener(port);
    const SOCKET made = kvtest::ConnectTo(port);
    const SOCKET server = platform::accept(listener, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);
    const std::string download(64 * 1024, 'd');
    ASSERT_EQ(::send(server, download.data(), download.size(), MSG_NOSIGNAL), static_cast<ssize_t>(download.size()));
    // Same 1 s wait, this time for the download to be queued at the connecting side.
    for (int i = 0; i < 200; ++i) {
        DWORD waiting = 0;
        if (platform::ioctlsocket(made, FIONREAD, &waiting) == 0 && waiting > 0) break;
        Sleep(5);
    }
    EXPECT_EQ(platform::closesocket(made), 0);
    // The server learns at once that nobody takes its bytes any more.
    const PeerOutcome outcome = RunPeer(server, true, 64 * 1024 * 1024);
    EXPECT_TRUE(outcome.reset) << (outcome.orderlyEnd ? "orderly end" : "no end") << " after " << outcome.sent;
    // A closed socket that kept draining would have accepted far more than 4 MiB in 20 s.
    EXPECT_LT(outcome.sent, 4u * 1024 * 1024);
    platform::closesocket(server);
    platform::closesocket(listener);
}

// A peer that goes on sending and never reads cannot keep a closed
// connection for long: it is cut off once the time or the amount taken for
// it runs out.
TEST_F(NetSocketsTest, ClosedConnectionWhosePeerNeverEndsIsCutOff) {
    // The fast sender pushes 64 KiB chunks; the slow one sends 256 bytes every 20 ms, about 12.8
    // KB/s. Both must see a failing send within 20 s, so the cut-off must come from time as well
    // as amount.
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast sender" : "slow sender");
        std::uint16_t port = 0;
        const SOCKET listener = kvtest::MakeListener(port);
        const SOCKET client = kvtest::ConnectTo(port);
        const SOCKET server = platform::accept(listener, nullptr, nullptr);
        ASSERT_NE(server, INVALID_SOCKET);
        EXPECT_EQ(platform::LingerOnClose(server), 0);
        EXPECT_EQ(platform::closesocket(server), 0);
        const std::string filler(fast ? 64 * 1024 : 256, 'p');
        bool failed = false;
        const DWORD deadline = platform::GetTickCount() + 20000;
        while (!failed && platform::GetTickCount() < deadline) {
            // EAGAIN only means the buffers are full; only another error counts as the cut.
            failed = ::send(client, filler.data(), filler.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN;
            if (!fast) Sleep(20);
        }
        EXPECT_TRUE(failed) << "the closed connection still takes bytes";
        platform::closesocket(client);
        platform::closesocket(listener);
    }
}

TEST_F(NetSocketsTest, ListenerRebindsAtOnceAfterRestart) {
    std::uint16_t port = 0;
    SOCKET listener = kvtest::MakeListener(port);
    const SOCKET client = kvtest::ConnectTo(port);
    const SOCKET server = platform::accept(listener, nullptr, nullptr);
    // The server side closes first, so its end waits in TIME_WAIT.
    platform::closesocket(server);
    // recv returning 0 shows the server's close reached the client before the client closes.
    char byte;
    EXPECT_EQ(platform::recv(client, &byte, 1, 0), 0);
    platform::closesocket(client);
    platform::closesocket(listener);
    std::uint16_t again = 0;
    // The second argument asks for the old port; binding it must succeed while the server's end
    // still waits in TIME_WAIT.
    listener = kvtest::MakeListener(again, port);
    ASSERT_NE(listener, INVALID_SOCKET) << WSAGetLastError();
    EXPECT_EQ(again, port);
    platform::closesocket(listener);
}

// A listener asked for a backlog of 5 still queues a burst of connections
// that nobody accepts yet; with 5 the kernel would drop the rest, each then
// retried a second later and again while the queue stays full.
TEST_F(NetSocketsTest, ListenQueuesABurstOfConnections) {
    // ListenBacklog raises a small request to at least SOMAXCONN and passes a larger one
    // unchanged: 1 << 20 = 1048576 stays 1048576.
    EXPECT_GE(ListenBacklog(5), SOMAXCONN);
    EXPECT_EQ(ListenBacklog(1 << 20), 1 << 20);
    const SOCKET listener = platform::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = Loopback(0);
    ASSERT_EQ(platform::bind(listener, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(platform::listen(listener, 5), 0);
    const sockaddr_in to = Loopback(kvtest::PortOf(listener));
    // All 64 non-blocking connects go out before anything waits and before anyone accepts.
    constexpr int kBurst = 64;
    std::vector<SOCKET> clients;
    for (int i = 0; i < kBurst; ++i) {
        const SOCKET s = platform::socket(AF_INET, SOCK_STREAM, 0);
        DWORD on = 1;
        ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
        const int rc = platform::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        // A non-blocking connect either completes at once or reports WSAEWOULDBLOCK.
        ASSERT_TRUE(rc == 0 || WSAGetLastError() == WSAEWOULDBLOCK);
        clients.push_back(s);
    }
    int connected = 0;
    const DWORD start = GetTickCount();
    for (const SOCKET s : clients) {
        const DWORD elapsed = GetTickCount() - start;
        // The 5 s budget is shared by all waits: with 4200 ms gone, the next socket gets 800 ms,
        // and after 5000 ms each remaining one gets 0.
        const DWORD left = elapsed >= 5000 ? 0 : 5000 - elapsed;
        // A socket whose wait times out is skipped and not counted.
        if (WaitForSingleObject(WaitHandle::SocketConnected(s), left) != WAIT_OBJECT_0) continue;
        int error = -1;
        int length = sizeof error;
        // error starts at -1, so a failing getsockopt never counts as connected; 0 means the
        // handshake completed.
        platform::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
        if (error == 0) ++connected;
    }
    // Nothing was accepted, so all 64 must have been queued by the listener.
    EXPECT_EQ(connected, kBurst);
    for (const SOCKET s : clients) platform::closesocket(s);
    platform::closesocket(listener);
}

TEST_F(NetSocketsTest, SecondListenerOnSamePortIsRefused) {
    std::uint16_t port = 0;
    const SOCKET first = kvtest::MakeListener(port);
    const SOCKET second = platform::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = Loopback(port);
    // The first listener holds the port, so the second bind fails with WSAEADDRINUSE.
    EXPECT_EQ(platform::bind(second, reinterpret_cast<const sockaddr*>(&a), sizeof a), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
    platform::closesocket(second);
    platform::closesocket(first);
}

TEST_F(NetSocketsTest, NonBlockingConnectIsWaitedForAndReportsItsError) {
    std::uint16_t port = 0;
    const SOCKET listener = kvtest::MakeListener(port);
    const struct {
        std::uint16_t port;
        int error;
    } cases[] = {{port, 0}, {kvtest::UnusedPort(), WSAECONNREFUSED}};
    for (const auto& c : cases) {
        const SOCKET s = platform::socket(AF_INET, SOCK_STREAM, 0);
        DWORD on = 1;
        ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
        const sockaddr_in a = Loopback(c.port);
        const int rc = platform::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a);
        // When connect completes at once, no wait is needed.
        if (rc == SOCKET_ERROR) {
            EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
            // The connected wait must also fire when the connect fails, or the refused case would
            // time out here.
            ASSERT_EQ(WaitForSingleObject(WaitHandle::SocketConnected(s), 5000), WAIT_OBJECT_0);
        }
        int error = -1;
        int length = sizeof error;
        // SO_ERROR comes back in WSA numbering, so a refusal reads WSAECONNREFUSED, not
        // ECONNREFUSED.
        ASSERT_EQ(platform::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length), 0);
        EXPECT_EQ(error, c.error) << c.port;
        platform::closesocket(s);
    }
    platform::closesocket(listener);
}

TEST_F(NetSocketsTest, ReadableWaitWakesOnDataAndTimesOutWithout) {
    std::uint16_t port = 0;
    const SOCKET listener = kvtest::MakeListener(port);
    const SOCKET client = kvtest::ConnectTo(port);
    const SOCKET server = platform::accept(listener, nullptr, nullptr);
    // With nothing sent, the readable wait times out after 20 ms, while a fresh connection is
    // writable at once.
    EXPECT_EQ(WaitForSingleObject(WaitHandle::SocketReadable(server), 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(WaitHandle::SocketWritable(server), 1000), WAIT_OBJECT_0);
    platform::send(client, "x", 1, 0);
    EXPECT_EQ(WaitForSingleObject(WaitHandle::SocketReadable(server), 5000), WAIT_OBJECT_0);
    DWORD waiting = 0;
    EXPECT_EQ(ioctlsocket(server, FIONREAD, &waiting), 0);
    // FIONREAD reports exactly the one byte sent.
    EXPECT_EQ(waiting, 1u);
    for (const SOCKET s : {client, server, listener}) platform::closesocket(s);
}

TEST_F(NetSocketsTest, TimeOptionsTakeMilliseconds) {
    const SOCKET s = platform::socket(AF_INET, SOCK_STREAM, 0);
    const DWORD set = 2000;
    // SO_RCVTIMEO takes a DWORD of milliseconds, Winsock style, not a timeval; 2000 must read back
    // as 2000.
    ASSERT_EQ(platform::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&set), sizeof set), 0);
    DWORD got = 0;
    int length = sizeof got;
    ASSERT_EQ(platform::getsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&got), &length), 0);
    EXPECT_EQ(got, 2000u);
    platform::closesocket(s);
}

TEST_F(NetSocketsTest, ResolvesLocalhostAndRefusesBadName) {
    const HOSTENT* host = platform::gethostbyname("localhost");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->h_addr_list[0], nullptr);
    std::uint32_t first;
    // The address is copied out of the char buffer with memcpy, then compared in network order.
    std::memcpy(&first, host->h_addr_list[0], sizeof first);
    EXPECT_EQ(first, htonl(INADDR_LOOPBACK));
    // A malformed name resolves to nothing and leaves WSAHOST_NOT_FOUND.
    EXPECT_EQ(platform::gethostbyname("bad..name"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
}

TEST_F(NetSocketsTest, TestsReachOnlyLoopback) {
    // Every test root turns the restriction on.
    ASSERT_TRUE(platform::sockets_test::IsRestrictedToLoopback());
    // A public name is refused as not found, while a dotted loopback address still resolves.
    EXPECT_EQ(platform::gethostbyname("example.org"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    ASSERT_NE(platform::gethostbyname("127.0.0.2"), nullptr);

    const SOCKET s = platform::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in away{};
    away.sin_family = AF_INET;
    away.sin_port = htons(80);
    away.sin_addr.s_addr = htonl(0x0A000001);   // 10.0.0.1
    // Connecting to a non-loopback address fails at once with WSAENETUNREACH.
    EXPECT_EQ(platform::connect(s, reinterpret_cast<const sockaddr*>(&away), sizeof away), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENETUNREACH);
    platform::closesocket(s);

    // Any 127.x.x.x address and localhost count as loopback; a private 10.x address and a public
    // name do not.
    EXPECT_TRUE(platform::sockets_test::IsLoopbackHost("localhost"));
    EXPECT_TRUE(platform::sockets_test::IsLoopbackHost("127.1.2.3"));
    EXPECT_FALSE(platform::sockets_test::IsLoopbackHost("10.255.255.53"));
    EXPECT_FALSE(platform::sockets_test::IsLoopbackHost("example.org"));
}

// Runs in a child whose descriptor 0 was closed before it started.
TEST_F(NetSocketsTest, ChildSocketIsNeverDescriptorZero) {
    // Without the variable set by its parent's prepare step, this test only skips.
    if (!std::getenv("KV_FD_ZERO_CHILD")) GTEST_SKIP() << "runs only in the child of KeepsStandardDescriptorsOpen";
    // The parent closed descriptor 0 before exec; F_GETFD succeeding shows something has reopened
    // it by the time this test runs.
    EXPECT_NE(::fcntl(0, F_GETFD), -1);
    const SOCKET s = platform::socket(AF_INET, SOCK_STREAM, 0);
    // The new socket must land above the three standard descriptors.
    EXPECT_GT(s, 2);
    platform::closesocket(s);
}

// Runs one test of this program in a new process, after prepare ran in the
// forked child; the child's test must pass.
void RunTestInChild(const char* test, const std::function<void()>& prepare) {
    // The filter makes the child run only the one named NetSocketsTest test.
    const std::string filter = std::string("--gtest_filter=NetSocketsTest.") + test;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prepare();
        // The child re-executes this same binary through /proc/self/exe, keeping what prepare
        // changed in its descriptors, limits and environment.
        const char* argv[] = {"platform_msg_tests", filter.c_str(), nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int status = 0;
    // Exit status 0 means the child's run passed; a crash or a failed exec (127) fails here.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(NetSocketsTest, KeepsStandardDescriptorsOpen) {
    // The child starts with descriptor 0 closed and the variable that lets its test run.
    RunTestInChild("ChildSocketIsNeverDescriptorZero", [] {
        ::close(0);
        ::setenv("KV_FD_ZERO_CHILD", "1", 1);
    });
}

// Lowers the soft descriptor limit while it lives.
class LoweredDescriptorLimit {
public:
    // Keeps the hard limit and lowers only the soft one; lowered_ stays false when soft exceeds
    // the hard limit or setrlimit fails.
    explicit LoweredDescriptorLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const rlimit lowered{soft, saved_.rlim_max};
        lowered_ = soft <= saved_.rlim_max && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    // Restores the saved limits on leaving the scope, whether or not lowering worked.
    ~LoweredDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    bool lowered() const { return lowered_; }

private:
    rlimit saved_{};
    bool lowered_ = false;
};

constexpr rlim_t kLoweredLimit = 256;

// However many sockets and event waits the relay has, the rest of the
// process can still open files and make its own descriptors (GLib ends the
// process when it cannot).
TEST_F(NetSocketsTest, SocketsAndEventWaitsLeaveTheLastDescriptorsToTheRestOfTheProcess) {
    // Each filler exhausts what the socket layer will hand out under the lowered limit; open must
    // then still get at least 32 descriptors.
    constexpr int kLeftAtLeast = 32;
    const struct {
        const char* name;
        // Takes one descriptor more; false when refused.
        std::function<bool(std::vector<SOCKET>&, std::vector<Event>&)> take;
    } fillers[] = {
        {"sockets",
         [](std::vector<SOCKET>& sockets, std::vector<Event>&) {
             const SOCKET s = platform::socket(AF_INET, SOCK_STREAM, 0);
             // A refused socket stops the filling.
             if (s == INVALID_SOCKET) return false;
             sockets.push_back(s);
             return true;
         }},
        {"event waits",
         [](std::vector<SOCKET>&, std::vector<Event>& events) {
             // A wait that must poll makes the event's descriptor, which it
             // keeps.
             const Event& event = events.emplace_back(true, false);
             // WAIT_TIMEOUT counts as one more descriptor taken; any other result stops the
             // filling.
             return WaitForSingleObject(WaitHandle(event), 0) == WAIT_TIMEOUT;
         }},
    };
    for (const auto& filler : fillers) {
        SCOPED_TRACE(filler.name);
        std::vector<SOCKET> sockets;
        std::vector<Event> events;
        std::vector<int> files;
        {
            LoweredDescriptorLimit limit(kLoweredLimit);
            ASSERT_TRUE(limit.lowered());
            std::size_t taken = 0;
            while (taken < kLoweredLimit && filler.take(sockets, events)) ++taken;
            // More than 128 and fewer than 256 taken: the layer gives out most descriptors but
            // stops short of the limit.
            EXPECT_GT(taken, kLoweredLimit / 2);
            EXPECT_LT(taken, kLoweredLimit);
            // These opens happen while the limit is still lowered, inside the scope.
            for (int i = 0; i < kLeftAtLeast; ++i) {
                const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                if (fd < 0) break;
                files.push_back(fd);
            }
        }
        // Checked after the limit is restored, so the count reflects what the lowered limit
        // allowed.
        EXPECT_EQ(files.size(), static_cast<std::size_t>(kLeftAtLeast)) << "files the rest could open";
        for (const int fd : files) ::close(fd);
        for (const SOCKET s : sockets) platform::closesocket(s);
    }
}

// A connection that comes when only those last descriptors are left is
// closed at once, where waiting in the queue it would hang.
TEST_F(NetSocketsTest, AConnectionBeyondTheSocketsShareIsClosedAtOnce) {
    std::uint16_t port = 0;
    const SOCKET listener = kvtest::MakeListener(port);
    ASSERT_NE(listener, INVALID_SOCKET);
    // The raw client socket is made before the limit drops, so it takes no part in the layer's
    // share.
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    std::vector<SOCKET> sockets;
    {
        LoweredDescriptorLimit limit(kLoweredLimit);
        ASSERT_TRUE(limit.lowered());
        // Fills until the socket layer refuses, or until 256 sockets are held.
        for (SOCKET s; sockets.size() < kLoweredLimit && (s = platform::socket(AF_INET, SOCK_STREAM, 0)) != INVALID_SOCKET;) {
            sockets.push_back(s);
        }
        const sockaddr_in address = Loopback(port);
        // The kernel completes the handshake into the listener's queue whether or not anyone
        // accepts.
        ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // With only the reserved descriptors left, accept fails with WSAEMFILE instead of leaving
        // the connection queued.
        EXPECT_EQ(platform::accept(listener, nullptr, nullptr), INVALID_SOCKET);
        EXPECT_EQ(WSAGetLastError(), WSAEMFILE);
    }
    pollfd ended{client, POLLIN, 0};
    // Polled after the limit is restored: the client must learn of the end within 5 s.
    EXPECT_EQ(::poll(&ended, 1, 5000), 1) << "the client is told at once";
    char byte = 0;
    const ssize_t read = ::recv(client, &byte, 1, MSG_DONTWAIT);
    // recv returning 0 (closed) and an error other than EAGAIN (reset) both pass; EAGAIN would
    // mean the connection was still open and waiting.
    EXPECT_TRUE(read == 0 || (read < 0 && errno != EAGAIN)) << "closed or reset, not waiting";
    ::close(client);
    for (const SOCKET s : sockets) platform::closesocket(s);
    platform::closesocket(listener);
}

// The soft limit a child of NetSocketsTest.SocketsStartWithTheHardDescriptorLimit
// starts with: a desktop session's 1024, scaled down.
constexpr rlim_t kStartingSoftLimit = 64;

// Runs in that child: sockets started, it holds far more sockets than its
// starting soft limit allowed, and a program it starts gets that limit back.
TEST_F(NetSocketsTest, ChildHoldsSocketsBeyondItsStartingLimit) {
    // The variable carries the report path and also gates the test to the child.
    const char* report = std::getenv("KV_DESCRIPTOR_LIMIT_CHILD");
    if (!report) GTEST_SKIP() << "runs only in the child of SocketsStartWithTheHardDescriptorLimit";
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The soft limit set by the parent's prepare step survived the exec.
    ASSERT_EQ(limit.rlim_cur, kStartingSoftLimit);
    WSADATA data;
    // After startup, 256 sockets, four times the starting soft limit of 64, must open.
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    std::vector<SOCKET> held;
    for (rlim_t i = 0; i < 4 * kStartingSoftLimit; ++i) {
        const SOCKET s = platform::socket(AF_INET, SOCK_STREAM, 0);
        if (s == INVALID_SOCKET) break;
        held.push_back(s);
    }
    EXPECT_EQ(held.size(), 4 * kStartingSoftLimit) << "error " << WSAGetLastError();
    for (const SOCKET s : held) platform::closesocket(s);
    const std::string shown = std::string(report) + ".tmp";
    // sh -c takes shown as $0 and report as $1; writing the .tmp file and renaming it means the
    // parent never reads a half-written number. ulimit -Sn prints the soft limit the started
    // program received.
    ASSERT_TRUE(platform::StartProcess("sh", {"-c", "ulimit -Sn > \"$0\" && mv \"$0\" \"$1\"", shown, report})
                    .IsValid());
}

TEST_F(NetSocketsTest, SocketsStartWithTheHardDescriptorLimit) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // A hard limit below 512 (8 × 64) leaves no room above the 256 sockets the child must hold; an
    // unlimited one passes.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < 8 * kStartingSoftLimit) {
        GTEST_SKIP() << "hard descriptor limit too low";
    }
    const std::string report = (root() / "child-limit").string();
    // The child keeps the hard limit, starts with a soft limit of 64 and learns where to write its
    // report.
    RunTestInChild("ChildHoldsSocketsBeyondItsStartingLimit", [&] {
        const rlimit lowered{kStartingSoftLimit, limit.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        ::setenv("KV_DESCRIPTOR_LIMIT_CHILD", report.c_str(), 1);
    });
    std::string shown;
    // The child only checks that the shell started, so the file may appear after the child exits:
    // up to 500 reads 10 ms apart, about 5 s.
    for (int i = 0; i < 500 && shown.empty(); ++i) {
        std::ifstream(report) >> shown;
        if (shown.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The started program must get back 64, the starting soft limit, not the raised one.
    EXPECT_EQ(shown, std::to_string(kStartingSoftLimit)) << "the limit a started program gets";
}

}  // namespace
