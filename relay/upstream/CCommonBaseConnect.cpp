// The bounded socket steps of the chain-setup worker: connect, send,
// receive, the client handshakes over them, one hop, and the proxy tests.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Sockets.h"
#include "platform/Thread.h"
#include "platform/Time.h"
#include "platform/Wait.h"
#include "relay/engine/CProxyServer.h"
#include "relay/pool/CProxy.h"
#include "relay/upstream/CCommonBase.h"
#include "relay/upstream/CHttpConnectHandshake.h"
#include "relay/upstream/CProxyProbe.h"
#include "relay/upstream/CSocks4Handshake.h"
#include "relay/upstream/CSocks5Handshake.h"
#include "relay/upstream/OwnListener.h"

namespace {

// Read size for SOCKS replies, and also for the HTTP and HTTPS probes. A reply longer than one
// read reaches the handshake over further passes of Drive.
constexpr int kSocksReplyRead = 4096;
// HTTP CONNECT replies may be read up to the handshake's whole head limit at once. One recv can
// then carry the complete head and any tunnel bytes after it.
constexpr int kHttpReplyRead = static_cast<int>(CHttpConnectHandshake::kMaxReplyHead);
constexpr int kSocks5ProbeRead = 10;

// Port 0 and ports above 65535 are rejected before the cast to uint16_t, which would wrap them;
// for example, 65536 would become 0.
bool ValidPort(int port) { return port >= 1 && port <= 65535; }

// A connect that fails for want of the relay's own resources: descriptors,
// buffers, or a free local port.
bool OwnShortage(int error) {
    // Connect sets m_bOwnShortage on these errors. BlameFailedProxy then leaves the proxy in
    // question unblamed.
    return error == platform::WSAEMFILE || error == platform::WSAENOBUFS || error == platform::WSAEADDRNOTAVAIL;
}

// Milliseconds left of limit since start; 0 once it has passed.
platform::DWORD Remaining(platform::DWORD start, platform::DWORD limit) {
    // Unsigned subtraction keeps elapsed correct across a tick-count wrap. For example, with start
    // 100 and limit 500, a time of 400 leaves 200, and a time of 700 leaves 0.
    const platform::DWORD elapsed = platform::GetTickCount() - start;
    return elapsed >= limit ? 0 : limit - elapsed;
}

}  // namespace

// Closes only a real socket, treating 0 like INVALID_SOCKET, and always leaves s as
// INVALID_SOCKET. Calling it again, or on a socket never opened, therefore does nothing more.
void CCommonBase::Abort(platform::SOCKET& s) {
    if (s != platform::INVALID_SOCKET && s != 0) {
        platform::shutdown(s, platform::SD_BOTH);
        platform::closesocket(s);
    }
    s = platform::INVALID_SOCKET;
}

// Waits up to ms for s to finish connecting (write) or to become readable, and returns true only
// when the socket is what woke it. A stop or kill event closes s and throws false, which the chain
// setup catches and rethrows to abandon the whole attempt. A time-out returns false with s still
// open.
bool CCommonBase::WaitFor(platform::SOCKET& s, bool write, platform::DWORD ms) {
    const platform::WaitHandle socket =
        write ? platform::WaitHandle::SocketConnected(s) : platform::WaitHandle::SocketReadable(s);
    // The stop and kill events come first so that they win over a ready
    // socket.
    const platform::DWORD woke = platform::WaitForMultipleObjects(
        {platform::WaitHandle(CProxyServer::mStopEvent), platform::WaitHandle(m_KillEvent), socket}, false, ms);
    if (woke == platform::WAIT_OBJECT_0 || woke == platform::WAIT_OBJECT_0 + 1) {
        Abort(s);
        throw false;
    }
    // A failed wait is put down to the relay's own resources, not to the peer.
    if (woke == platform::WAIT_FAILED) m_bOwnShortage = true;
    return woke == platform::WAIT_OBJECT_0 + 2;
}

// Resolves address, opens a non-blocking socket and waits at most m_ConnectionTimeOut, then reads
// SO_ERROR for the real outcome. Any socket s held before is closed first. Returns true with s
// open, or false with s set to INVALID_SOCKET.
bool CCommonBase::Connect(platform::SOCKET& s, const char* address, int port) {
    Abort(s);
    CheckIsKilled();
    const platform::DWORD ip = LookUpFirst(address);
    // 0.0.0.0 would reach this host itself, the listener the relay itself.
    if (ip == 0 || ip == platform::INADDR_NONE_VALUE || !ValidPort(port) || IsOwnListener(ip, port)) return false;

    s = platform::socket(AF_INET, SOCK_STREAM, 0);
    if (s == platform::INVALID_SOCKET) {
        m_bOwnShortage = true;
        std::printf("Error at socket(): %ld\n", static_cast<long>(platform::WSAGetLastError()));
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Non-blocking mode makes connect return at once with WSAEWOULDBLOCK. WaitFor can then bound
    // the wait and still react to stop and kill.
    platform::DWORD nonBlocking = 1;
    if (platform::bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        platform::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        m_bOwnShortage = true;
        Abort(s);
        return false;
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    remote.sin_addr.s_addr = ip;
    if (platform::connect(s, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0 &&
        platform::WSAGetLastError() != platform::WSAEWOULDBLOCK) {
        // Only the relay's own shortages set the flag. A peer that refuses or cannot be reached
        // leaves it unset.
        if (OwnShortage(platform::WSAGetLastError())) m_bOwnShortage = true;
        Abort(s);
        return false;
    }
    if (!WaitFor(s, true, static_cast<platform::DWORD>(m_ConnectionTimeOut))) {
        Abort(s);
        return false;
    }
    // A socket woken as connected has not necessarily succeeded; SO_ERROR holds the outcome, such
    // as a refusal.
    int error = 0;
    int length = sizeof error;
    if (platform::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0 ||
        error != 0) {
        Abort(s);
        return false;
    }
    return true;
}

// A dotted address is parsed without any lookup. A name is resolved on a worker thread, so the
// wait can still end on the stop or kill event. An empty name, a worker that fails to start, or a
// resolve error gives an empty list.
std::vector<platform::DWORD> CCommonBase::LookUp(const char* name) {
    if (!name || !*name) return {};
    if (const platform::DWORD dotted = platform::inet_addr(name); dotted != platform::INADDR_NONE_VALUE) {
        return {dotted};
    }
    struct Answer {
        std::mutex mutex;
        int error = platform::WSAHOST_NOT_FOUND;
        std::vector<std::uint32_t> addresses;
    };
    // The answer is shared, so a worker that finishes after this call has thrown still writes into
    // live memory.
    auto answer = std::make_shared<Answer>();
    const platform::Thread lookup = platform::Thread::StartWorker([answer, host = std::string(name)] {
        std::vector<std::uint32_t> found;
        const int error = platform::ResolveHost(host, found);
        std::lock_guard lock(answer->mutex);
        answer->error = error;
        answer->addresses = std::move(found);
        return platform::DWORD{0};
    });
    if (!lookup.IsValid()) return {};
    const platform::DWORD woke =
        platform::WaitForMultipleObjects({platform::WaitHandle(CProxyServer::mStopEvent),
                                          platform::WaitHandle(m_KillEvent), platform::WaitHandle(lookup)},
                                         false, platform::INFINITE);
    // Only the worker's end counts as an answer. Stop or kill throws false and leaves the worker
    // to finish on its own.
    if (woke != platform::WAIT_OBJECT_0 + 2) throw false;
    std::lock_guard lock(answer->mutex);
    if (answer->error != 0) return {};
    return {answer->addresses.begin(), answer->addresses.end()};
}

// Returns 0 when nothing is found. Connect, ConnectSOCKS4 and ConnectSOCKS5 treat 0 as no address.
platform::DWORD CCommonBase::LookUpFirst(const char* name) {
    const std::vector<platform::DWORD> addresses = LookUp(name);
    return addresses.empty() ? 0 : addresses.front();
}

// Returns the bytes read with RECV_DATA, 0 when the peer has closed, or -1. A time-out closes s
// and sets RECV_TIMEOUT. The whole call, retries included, is bounded by timeOut counted from its
// start.
int CCommonBase::TimeOutRecv(platform::SOCKET& s, char* buffer, int length, platform::DWORD timeOut,
                             eRecvStatus& status) {
    status = RECV_ERROR;
    if (s == platform::INVALID_SOCKET || !buffer || length <= 0) return -1;
    const platform::DWORD start = platform::GetTickCount();
    for (;;) {
        const platform::DWORD left = Remaining(start, timeOut);
        if (left == 0 || !WaitFor(s, false, left)) {
            Abort(s);
            status = RECV_TIMEOUT;
            return -1;
        }
        const int n = platform::recv(s, buffer, length, 0);
        if (n > 0) {
            status = RECV_DATA;
            return n;
        }
        if (n == 0) return 0;
        // A readable wake followed by WSAEWOULDBLOCK goes back to waiting for whatever time is
        // left.
        if (platform::WSAGetLastError() != platform::WSAEWOULDBLOCK) return -1;
    }
}

// Sends every byte within m_SendRecvTimeOut, counted from the first send, and waits for
// writability whenever the send buffer is full. An empty string returns true at once. A false
// return leaves s open for the caller to close.
bool CCommonBase::SendAll(platform::SOCKET& s, const std::string& bytes) {
    if (s == platform::INVALID_SOCKET) return false;
    const platform::DWORD start = platform::GetTickCount();
    const platform::DWORD limit = static_cast<platform::DWORD>(m_SendRecvTimeOut);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = platform::send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0 || platform::WSAGetLastError() != platform::WSAEWOULDBLOCK) return false;
        const platform::DWORD left = Remaining(start, limit);
        if (left == 0 || !WaitFor(s, true, left)) return false;
    }
    return true;
}

// Each hop's reply passes back through every hop before it, so the limit grows with the chain. For
// example, 3 hops and m_SendRecvTimeOut of 5000 give 15000 ms. An empty chain counts as one hop.
platform::DWORD CCommonBase::ChainReplyLimit() const {
    const platform::DWORD hops = static_cast<platform::DWORD>(std::max(1, m_Chain.size()));
    return hops * static_cast<platform::DWORD>(m_SendRecvTimeOut);
}

// Runs a handshake: sends what each step asks for, then reads up to maxRead bytes and feeds them
// back, until a step is done. It returns that step's status and records whether the proxy refused
// by itself. responseTime is measured from the last request. A failed send or read, or the limit
// running out, gives CONNECTION_FAILED.
eConnectionStatus CCommonBase::Drive(platform::SOCKET& s, CUpstreamHandshake& handshake, int maxRead,
                                     platform::DWORD limit, platform::DWORD& responseTime,
                                     std::string* surplus) {
    std::vector<char> buffer(static_cast<std::size_t>(maxRead));
    HandshakeStep step = handshake.Start();
    platform::DWORD sentAt = platform::GetTickCount();
    // Each pass takes at least one byte, and each reply must be whole
    // within the limit counted from its request.
    for (;;) {
        if (!step.send.empty()) {
            sentAt = platform::GetTickCount();
            if (!SendAll(s, step.send)) return CONNECTION_FAILED;
        }
        if (step.done()) {
            m_bRefusedItself = step.refusedItself;
            responseTime = platform::GetTickCount() - sentAt;
            // Bytes after the reply already belong to the tunnel, so they are kept for the caller
            // rather than dropped.
            if (surplus && step.status == CONNECTION_CONNECTED) *surplus = std::move(step.surplus);
            return step.status;
        }
        const platform::DWORD left = Remaining(sentAt, limit);
        eRecvStatus status = RECV_ERROR;
        const int n = left == 0 ? -1 : TimeOutRecv(s, buffer.data(), maxRead, left, status);
        if (n <= 0) return CONNECTION_FAILED;
        step = handshake.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
}

// SOCKS4 needs a numeric address. A 0 from a failed lookup, or a bad port, refuses without sending
// anything. Any result other than connected closes s.
eConnectionStatus CCommonBase::ConnectSOCKS4(platform::SOCKET& s, platform::DWORD address, int port,
                                             platform::DWORD& responseTime) {
    eConnectionStatus result = CONNECTION_REFUSED;
    if (address != 0 && ValidPort(port)) {
        CSocks4Handshake handshake(address, static_cast<std::uint16_t>(port));
        result = Drive(s, handshake, kSocksReplyRead, ChainReplyLimit(), responseTime, &m_UpstreamSurplus);
    }
    if (result != CONNECTION_CONNECTED) Abort(s);
    return result;
}

eConnectionStatus CCommonBase::ConnectSOCKS5(platform::SOCKET& s, platform::DWORD address, int port,
                                             platform::DWORD& responseTime) {
    eConnectionStatus result = CONNECTION_REFUSED;
    if (address != 0 && ValidPort(port)) {
        CSocks5Handshake handshake(address, static_cast<std::uint16_t>(port));
        result = Drive(s, handshake, kSocksReplyRead, ChainReplyLimit(), responseTime, &m_UpstreamSurplus);
    }
    if (result != CONNECTION_CONNECTED) Abort(s);
    return result;
}

// The host is passed by name, so the proxy resolves it and no lookup happens here.
eConnectionStatus CCommonBase::ConnectHTTPT(platform::SOCKET& s, const char* host, int port,
                                            platform::DWORD& responseTime) {
    eConnectionStatus result = CONNECTION_REFUSED;
    if (host && *host && ValidPort(port)) {
        CHttpConnectHandshake handshake(host, static_cast<std::uint16_t>(port));
        result = Drive(s, handshake, kHttpReplyRead, ChainReplyLimit(), responseTime, &m_UpstreamSurplus);
    }
    if (result != CONNECTION_CONNECTED) Abort(s);
    return result;
}

// Asks first, already connected on s, to reach second using type, or first's own type when type is
// unknown. A type with no handshake, such as plain HTTP, counts as connected without sending
// anything. On failure it works out whom to blame.
eConnectionStatus CCommonBase::ConnectFromTo(CProxy& first, CProxy& second, platform::SOCKET& s, int type) {
    CheckIsKilled();
    if (type == PROXY_TYPE_UNKNOWN) type = first.getType();
    platform::DWORD responseTime = 0;
    eConnectionStatus result = CONNECTION_CONNECTED;
    // Both are cleared before each attempt, so surplus or a refusal flag from an earlier hop
    // cannot carry over.
    m_UpstreamSurplus.clear();
    m_bRefusedItself = false;
    switch (type) {
    case PROXY_TYPE_HTTPS:
        result = ConnectHTTPT(s, second.getIP(), second.getPort(), responseTime);
        break;
    case PROXY_TYPE_SOCKS4:
        // SOCKS targets are resolved by the relay and sent as numeric addresses.
        result = ConnectSOCKS4(s, LookUpFirst(second.getIP()), second.getPort(), responseTime);
        break;
    case PROXY_TYPE_SOCKS5:
        result = ConnectSOCKS5(s, LookUpFirst(second.getIP()), second.getPort(), responseTime);
        break;
    default:
        return CONNECTION_CONNECTED;
    }
    if (result == CONNECTION_CONNECTED) return result;
    // It answered, so it works: its refusal is its own (ProxyRefusedItself).
    if (m_bRefusedItself) return CONNECTION_REFUSED;
    // Whom to blame: the first proxy, unless it still passes its test.
    return TestProxyServer(first) == 0 ? CONNECTION_REFUSED : CONNECTION_FAILED;
}

// Opens a fresh connection to proxy and runs the probe under one m_SendRecvTimeOut limit, then
// always closes it. Returns 0 when the probe connected and 1 otherwise, including when the connect
// itself fails.
int CCommonBase::RunProbe(CProxy& proxy, CUpstreamHandshake& probe, int maxRead) {
    platform::SOCKET s = platform::INVALID_SOCKET;
    if (!Connect(s, proxy.getIP(), proxy.getPort())) return 1;
    platform::DWORD responseTime = 0;
    // The probe speaks to the proxy directly.
    const eConnectionStatus result =
        Drive(s, probe, maxRead, static_cast<platform::DWORD>(m_SendRecvTimeOut), responseTime, nullptr);
    Abort(s);
    return result == CONNECTION_CONNECTED ? 0 : 1;
}

// 0 means the proxy passes its test; an unknown type fails with 1.
int CCommonBase::TestProxyServer(CProxy& proxy) {
    switch (proxy.getType()) {
    case PROXY_TYPE_HTTP:
        return TestHttpServer(proxy);
    case PROXY_TYPE_HTTPS:
        return TestHttpsServer(proxy);
    case PROXY_TYPE_SOCKS4:
        return TestSocks4Server(proxy);
    case PROXY_TYPE_SOCKS5:
        return TestSocks5Server(proxy);
    default:
        return 1;
    }
}

int CCommonBase::TestHttpServer(CProxy& proxy) {
    // The HTTP and HTTPS probes are built from the proxy's own address.
    CProxyProbe probe = CProxyProbe::Http(proxy.getIP());
    return RunProbe(proxy, probe, kSocksReplyRead);
}

int CCommonBase::TestHttpsServer(CProxy& proxy) {
    CProxyProbe probe = CProxyProbe::Https(proxy.getIP());
    return RunProbe(proxy, probe, kSocksReplyRead);
}

int CCommonBase::TestSocks4Server(CProxy& proxy) {
    CProxyProbe probe = CProxyProbe::Socks4();
    return RunProbe(proxy, probe, kSocksReplyRead);
}

int CCommonBase::TestSocks5Server(CProxy& proxy) {
    CProxyProbe probe = CProxyProbe::Socks5();
    // The SOCKS5 probe reads at most 10 bytes per pass.
    return RunProbe(proxy, probe, kSocks5ProbeRead);
}
