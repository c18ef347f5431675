/*
 * Tests whether a stored host and port is a working proxy, and of which kind, by speaking each
 * protocol through it to a judge host taken from the config. CheckProxy runs either one named test
 * or FullCheck. FullCheck pings the proxy, then tries the tests in turn until one passes. Each
 * test opens its own non-blocking connection through Connect, sends with SendRequest and reads
 * into m_Buffer with ReceiveResponse. Every wait also watches the bridge's stop event. m_SocketCS
 * guards m_Socket, so Abort and CloseSocket can run from another thread while a check waits.
 * Results land on the CProxy being checked: type, fail reason, rank, response time and country.
 */
#include "relay/analyzer/CProxyVerifyer.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/Sockets.h"
#include "platform/Time.h"
#include "platform/Wait.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/CProxyMap.h"
#include "relay/pool/IPoolHost.h"
#include "relay/pool/ProxyAddress.h"
#include "relay/upstream/CHttpConnectHandshake.h"

namespace {

// A SOCKS4 reply is 8 bytes, with its status in the second byte.
constexpr std::size_t kSocks4Reply = 8;
// Both SOCKS5 replies are judged by their first two bytes, version and status. The rest of a
// connect reply is not waited for.
constexpr std::size_t kSocks5Reply = 2;
constexpr char kHeadEnd[] = "\r\n\r\n";

// Returns the milliseconds left of limit since start, or 0 once it is spent. With start 1000,
// limit 5000 and the tick at 4000, 2000 remain.
platform::DWORD Remaining(platform::DWORD start, platform::DWORD limit) {
    const platform::DWORD elapsed = platform::GetTickCount() - start;
    return elapsed >= limit ? 0 : limit - elapsed;
}

// Writes the high byte first, as SOCKS expects: port 1080 (0x0438) gives the bytes 0x04, 0x38.
void AppendPort(std::string& out, std::uint16_t port) {
    out.push_back(static_cast<char>(port >> 8));
    out.push_back(static_cast<char>(port & 0xFF));
}

// Copies the four bytes as they lie in memory, so the caller must pass the address already in
// network order.
void AppendAddress(std::string& out, platform::DWORD networkOrder) {
    const auto* bytes = reinterpret_cast<const char*>(&networkOrder);
    out.append(bytes, 4);
}

// Whether the head of response names the judge's domain (marker). A page
// of some other host, such as a captive portal's redirect or login page, may
// carry the address that was asked for in a link, a query or its body: only
// the head counts, and of every URL in it only the host.
bool NamesJudge(std::string_view response, std::string_view marker) {
    // With no marker configured, any head is accepted.
    if (marker.empty()) return true;
    // Without a blank line, the whole response counts as the head.
    const std::string_view head = response.substr(0, response.find(kHeadEnd));
    constexpr std::string_view kScheme = "://";
    constexpr std::string_view kHostEnd = "/?# \t\r\n;,\"'";
    constexpr std::string_view kUrlEnd = " \t\r\n;,\"'";
    std::string seen;
    seen.reserve(head.size());
    std::size_t at = 0;
    while (at < head.size()) {
        const std::size_t scheme = head.find(kScheme, at);
        if (scheme == std::string_view::npos) {
            seen.append(head.substr(at));
            break;
        }
        const std::size_t host = scheme + kScheme.size();
        const std::size_t hostEnd = std::min(head.find_first_of(kHostEnd, host), head.size());
        seen.append(head.substr(at, hostEnd - at));
        at = std::min(head.find_first_of(kUrlEnd, hostEnd), head.size());
    }
    return seen.find(marker) != std::string::npos;
}

// Longer results are cut to 511 characters, and format must hold exactly one %s.
std::string Formatted(const char* format, const std::string& value) {
    std::array<char, 512> text{};
    std::snprintf(text.data(), text.size(), format, value.c_str());
    return text.data();
}

}  // namespace

CProxyVerifyer::CProxyVerifyer(CAnalyzerConfig* config, CProxyMap* pool)
    : m_pConfig(config), m_pPool(pool), m_Buffer(kBufferSize, '\0') {}

CProxyVerifyer::CProxyVerifyer() : m_Buffer(kBufferSize, '\0') {}

// The socket and the received bytes are not copied, only the settings, judges and proxy pointer.
// Assignment first closes this object's own socket.
CProxyVerifyer::CProxyVerifyer(const CProxyVerifyer& other) : m_Buffer(kBufferSize, '\0') {
    *this = other;
}

CProxyVerifyer& CProxyVerifyer::operator=(const CProxyVerifyer& other) {
    if (this == &other) return *this;
    CloseSocket();
    m_pConfig = other.m_pConfig;
    m_pPool = other.m_pPool;
    m_Port = other.m_Port;
    m_Address = other.m_Address;
    m_ResolvedAddress = other.m_ResolvedAddress;
    m_pProxy = other.m_pProxy;
    m_Judges = other.m_Judges;
    return *this;
}

CProxyVerifyer::~CProxyVerifyer() { CloseSocket(); }

// Judges are read from the config again for each check, so a change applies from the next proxy
// on. The UNKNOWN case returns at once because FullCheck closes its own socket.
bool CProxyVerifyer::CheckProxy(CProxy* proxy, eProxyType type) {
    if (!proxy || !m_pConfig) return false;
    m_pProxy = proxy;
    m_Judges = m_pConfig->getJudgeHosts();
    bool passed = false;
    switch (type) {
    case PROXY_TYPE_UNKNOWN:
        return FullCheck();
    case PROXY_TYPE_HTTP:
        passed = VerifyHttpExternal();
        break;
    case PROXY_TYPE_HTTPS:
        passed = VerifyHttpsExternal();
        break;
    case PROXY_TYPE_SOCKS4:
        passed = VerifySocks4();
        break;
    case PROXY_TYPE_SOCKS5:
        passed = VerifySocks5();
        break;
    default:
        return false;
    }
    CloseSocket();
    return passed;
}

bool CProxyVerifyer::FullCheck() {
    CProxy& proxy = *m_pProxy;
    // m_Address, m_Port and m_ResolvedAddress are what every later Connect of this check uses.
    m_Address = proxy.getIP();
    // A stored port outside 1..65535 names no proxy; port 0 is never
    // connected to (cut to 16 bits it would reach some other one).
    const int port = proxy.getPort();
    // For example, 70000 becomes 0, while 8080 stays 8080.
    m_Port = port > 0 && port <= 0xFFFF ? static_cast<std::uint16_t>(port) : 0;
    // A proxy named by its host (as the parser finds them) is resolved as
    // the chain-setup worker resolves destinations; an unknown name leaves
    // 0, which no test connects to.
    m_ResolvedAddress = CProxyAttrib::ConvertIP(m_Address.c_str());
    Log(Formatted(" Checking %s:", m_Address));

    bool passed = false;
    if (!Ping()) {
        // A ping that did not connect, in time or at all, is recorded as a timeout unless a stop
        // cut it short.
        if (!Stopping()) proxy.setFailReason(kTimeout);
    } else {
        Log("    Verifying...");
        using Test = bool (CProxyVerifyer::*)();
        // With a mixed chain SOCKS4, SOCKS5, HTTPS and then HTTP are tried; otherwise only the two
        // HTTP kinds are. The loop ends at the first pass or at a stop. Each test reconnects, so
        // one test's leftover state does not reach the next.
        static constexpr Test kMixed[] = {&CProxyVerifyer::VerifySocks4, &CProxyVerifyer::VerifySocks5,
                                          &CProxyVerifyer::VerifyHttpsExternal,
                                          &CProxyVerifyer::VerifyHttpExternal};
        static constexpr Test kHttpOnly[] = {&CProxyVerifyer::VerifyHttpsExternal,
                                             &CProxyVerifyer::VerifyHttpExternal};
        const bool mixed = GetPoolHost().GetMixChain();
        const Test* tests = mixed ? kMixed : kHttpOnly;
        const std::size_t count = mixed ? std::size(kMixed) : std::size(kHttpOnly);
        for (std::size_t i = 0; i < count && !passed && !Stopping(); ++i) passed = (this->*tests[i])();
        if (!passed) proxy.setType(PROXY_TYPE_UNKNOWN);
    }

    if (passed) {
        if (m_pPool) {
            // The country is looked up by the resolved address converted back to text, so a proxy
            // named by host is placed by its address.
            const std::string country = m_pPool->IFindCountry(CProxyAttrib::ConvertIP(m_ResolvedAddress).c_str());
            if (!country.empty()) proxy.setCountry(country.c_str());
        }
        CloseSocket();
        Log("    Ok");
        return true;
    }
    CloseSocket();
    Log("    Failed");
    // Rank -1 marks a failed proxy. CPrivateListAnalyzer removes entries whose rank is not
    // positive.
    proxy.setRank(-1);
    return false;
}

bool CProxyVerifyer::Ping() {
    if (!m_pProxy) return false;
    const platform::DWORD start = platform::GetTickCount();
    if (!Connect("    Pinging Proxy ...")) return false;
    // The response time is the connect alone, stamped before Connect's log line. For example,
    // start 1000 and a connect at 1180 give 180 ms.
    m_pProxy->setResponseTime(static_cast<double>(m_ConnectedAt - start));
    Log("    Connection Succeeded...");
    return true;
}

std::string CProxyVerifyer::JudgeAuthority() const {
    // Port 80 is left out, as a Host header writes it: "judge.host" for 80, "judge.host:8080"
    // otherwise.
    if (m_Judges.httpPort == 80) return m_Judges.httpHost;
    return m_Judges.httpHost + ":" + std::to_string(m_Judges.httpPort);
}

bool CProxyVerifyer::JudgeAnswered() const {
    const std::string_view response = Response();
    // Any HTTP status counts, as long as the head names the judge.
    return response.starts_with("HTTP/") && NamesJudge(response, m_Judges.marker);
}

bool CProxyVerifyer::VerifyHttpExternal() {
    if (!Connect("    Verifying HTTP...")) return false;
    Log("    Sending test request...");
    const std::string judge = JudgeAuthority();
    // The absolute URI tells a plain HTTP proxy where to forward the request.
    if (!SendRequest("HEAD http://" + judge + "/ HTTP/1.0\r\nHost: " + judge +
                     "\r\nConnection: keep-alive\r\n\r\n")) {
        return false;
    }
    if (ReceiveResponse(1, kHeadEnd) == 0) return false;
    if (!JudgeAnswered()) return Unexpected();
    SetProxyType(PROXY_TYPE_HTTP);
    return true;
}

bool CProxyVerifyer::VerifyHttpsExternal() {
    if (!Connect("    Verifying HTTPS...")) return false;
    Log("    Sending test request...");
    // CONNECT always names the port, even when it is 80.
    const std::string target = m_Judges.httpHost + ":" + std::to_string(m_Judges.httpPort);
    if (!SendRequest("CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n")) return false;
    if (ReceiveResponse(1, kHeadEnd) == 0) return false;
    const std::string_view reply = Response();
    // Only the status line is parsed, and anything but 200 means the tunnel was refused.
    if (CHttpConnectHandshake::StatusCode(reply.substr(0, reply.find("\r\n"))) != 200) return Unexpected();

    // The judge is then asked through the open tunnel, on the same connection and buffer;
    // ReceiveResponse resets the count.
    const std::string judge = JudgeAuthority();
    if (!SendRequest("HEAD http://" + judge + "/ HTTP/1.1\r\nHost: " + judge +
                     "\r\nConnection: keep-alive\r\n\r\n")) {
        return false;
    }
    if (ReceiveResponse(1, kHeadEnd) == 0) return false;
    if (!JudgeAnswered()) return Unexpected();
    SetProxyType(PROXY_TYPE_HTTPS);
    return true;
}

bool CProxyVerifyer::VerifySocks4() {
    if (!Connect("    Verifying SOCKS4...")) return false;
    Log("    Sending test request...");
    const platform::DWORD judge = JudgeSocksAddress();
    if (judge == 0) return Unexpected();
    // Version 4 and command 1 (connect) come first, then the judge's port and address, then a
    // one-letter user id ended by a NUL byte.
    std::string request{'\x04', '\x01'};
    AppendPort(request, m_Judges.socksPort);
    AppendAddress(request, judge);
    request += "a";
    request.push_back('\0');
    if (!SendRequest(request)) return false;
    if (ReceiveResponse(kSocks4Reply, nullptr) == 0) return false;
    const std::string_view reply = Response();
    // 0x5A in the second byte is SOCKS4's "request granted".
    if (reply.size() < 2 || static_cast<unsigned char>(reply[1]) != 0x5A) return Unexpected();
    SetProxyType(PROXY_TYPE_SOCKS4);
    return true;
}

bool CProxyVerifyer::VerifySocks5() {
    if (!Connect("    Verifying SOCKS5...")) return false;
    // The greeting is version 5 offering one method, 0 (no authentication).
    if (!SendRequest(std::string{'\x05', '\x01', '\x00'})) return false;
    if (ReceiveResponse(kSocks5Reply, nullptr) == 0) return false;
    std::string_view reply = Response();
    if (reply.size() < kSocks5Reply || reply[0] != '\x05') return Unexpected();
    // Any other chosen method means the proxy wants authentication, which this check does not
    // attempt.
    if (reply[1] != '\x00') {
        m_pProxy->setFailReason(kNeedAuth);
        Log("    Sock5 Proxy Need Auth.");
        CloseSocket();
        return false;
    }
    Log("    Sending second test request...");
    const platform::DWORD judge = JudgeSocksAddress();
    if (judge == 0) return Unexpected();
    // Version 5, command 1, reserved 0 and address type 1 (IPv4), followed by the address and then
    // the port, in the opposite order to SOCKS4.
    std::string request{'\x05', '\x01', '\x00', '\x01'};
    AppendAddress(request, judge);
    AppendPort(request, m_Judges.socksPort);
    if (!SendRequest(request)) return false;
    if (ReceiveResponse(kSocks5Reply, nullptr) == 0) return false;
    reply = Response();
    if (reply.size() < kSocks5Reply || reply[0] != '\x05' || reply[1] != '\x00') return Unexpected();
    SetProxyType(PROXY_TYPE_SOCKS5);
    return true;
}

bool CProxyVerifyer::Connect(const char* text) {
    if (Stopping()) return false;
    CloseSocket();
    if (!OpenSocket()) return false;
    platform::SOCKET s = platform::INVALID_SOCKET;
    {
        std::lock_guard lock(m_SocketCS);
        s = m_Socket;
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(m_Port);
    remote.sin_addr.s_addr = m_ResolvedAddress;
    // INADDR_NONE, 0 and port 0 are never connected to; they log a failure just as a refused
    // connect does.
    const bool addressable = remote.sin_addr.s_addr != platform::INADDR_NONE_VALUE &&
                             remote.sin_addr.s_addr != 0 && m_Port != 0;
    // A connect still in progress (WSAEWOULDBLOCK) is not a failure. Its completion is awaited as
    // writability within the config timeout.
    if (!addressable ||
        (platform::connect(s, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0 &&
         platform::WSAGetLastError() != platform::WSAEWOULDBLOCK)) {
        Log("Connection Failure!");
        CloseSocket();
        return false;
    }
    if (!WaitForSocket(true, static_cast<platform::DWORD>(m_pConfig->getTimeOut()))) {
        CloseSocket();
        return false;
    }
    int error = 0;
    int length = sizeof error;
    // A writable socket can still hold a failed connect, and SO_ERROR tells the two apart.
    if (platform::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0 ||
        error != 0) {
        Log("Connection Failure!");
        CloseSocket();
        return false;
    }
    // Before the log line, which pauses for an open page.
    m_ConnectedAt = platform::GetTickCount();
    Log(text);
    m_pProxy->setIP(m_Address.c_str());
    m_pProxy->setPort(m_Port);
    return true;
}

// Sends every byte, resending the rest after a partial send. When the socket would block, it waits
// for writability with what is left of one timeout for the whole request.
bool CProxyVerifyer::SendRequest(const std::string& bytes) {
    if (!StillOk()) return false;
    platform::SOCKET s = platform::INVALID_SOCKET;
    {
        std::lock_guard lock(m_SocketCS);
        s = m_Socket;
    }
    const platform::DWORD start = platform::GetTickCount();
    const platform::DWORD limit = static_cast<platform::DWORD>(m_pConfig->getTimeOut());
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = platform::send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        const platform::DWORD left = Remaining(start, limit);
        // A zero send, an error other than would-block, a spent timeout or a failed wait (a stop
        // included) ends the loop short.
        if (n == 0 || platform::WSAGetLastError() != platform::WSAEWOULDBLOCK || left == 0 ||
            !WaitForSocket(true, left)) {
            break;
        }
    }
    if (sent == bytes.size()) return true;
    CloseSocket();
    if (!Stopping()) {
        m_pProxy->setType(PROXY_TYPE_UNKNOWN);
        m_pProxy->setFailReason(kSendFailed);
    }
    return false;
}

// Reads until at least minimum bytes are in and, when delimiter is given, it appears anywhere in
// them. It also stops when the buffer is full, the one timeout for the whole read runs out, the
// peer closes or an error occurs. It returns the byte count, or 0 on failure. For example, with
// minimum 1 and "\r\n\r\n", a head arriving as 300 and then 20 bytes returns 320 once the blank
// line comes.
int CProxyVerifyer::ReceiveResponse(std::size_t minimum, const char* delimiter) {
    Log("    Receiving response...");
    m_Received = 0;
    platform::SOCKET s = platform::INVALID_SOCKET;
    {
        std::lock_guard lock(m_SocketCS);
        s = m_Socket;
    }
    const platform::DWORD start = platform::GetTickCount();
    const platform::DWORD limit = static_cast<platform::DWORD>(m_pConfig->getTimeOut());
    // One byte is kept free for the NUL written after the data.
    const std::size_t room = m_Buffer.size() - 1;
    while (s != platform::INVALID_SOCKET && m_Received < room) {
        const platform::DWORD left = Remaining(start, limit);
        if (left == 0 || !WaitForSocket(false, left)) break;
        const int n = platform::recv(s, m_Buffer.data() + m_Received, static_cast<int>(room - m_Received), 0);
        // A would-block after a wake goes back to waiting.
        if (n < 0 && platform::WSAGetLastError() == platform::WSAEWOULDBLOCK) continue;
        if (n <= 0) break;
        m_Received += static_cast<std::size_t>(n);
        if (m_Received >= minimum && (!delimiter || Response().find(delimiter) != std::string_view::npos)) break;
    }
    // What came before a stop is not judged.
    if (Stopping()) m_Received = 0;
    m_Buffer[m_Received] = '\0';
    if (m_Received > 0) return static_cast<int>(m_Received);
    // When no bytes came, the socket is closed and the proxy is marked failed, unless a stop is
    // the cause.
    CloseSocket();
    if (!Stopping()) {
        m_pProxy->setType(PROXY_TYPE_UNKNOWN);
        m_pProxy->setFailReason(kReceiveFailed);
    }
    return 0;
}

std::string_view CProxyVerifyer::Response() const { return {m_Buffer.data(), m_Received}; }

bool CProxyVerifyer::Unexpected() {
    m_pProxy->setFailReason(kUnexpected);
    CloseSocket();
    return false;
}

// Returns true only when the socket became ready within ms and no stop was asked for. A timeout,
// the stop event or an invalid socket gives false.
bool CProxyVerifyer::WaitForSocket(bool write, platform::DWORD ms) {
    platform::SOCKET s = platform::INVALID_SOCKET;
    {
        std::lock_guard lock(m_SocketCS);
        s = m_Socket;
    }
    if (s == platform::INVALID_SOCKET) return false;
    const platform::WaitHandle socket =
        write ? platform::WaitHandle::SocketConnected(s) : platform::WaitHandle::SocketReadable(s);
    // The stop event comes first so that it wins over a ready socket.
    const platform::DWORD woke = platform::WaitForMultipleObjects(
        {platform::WaitHandle(m_pConfig->GetProxyConfig().GetStopEvent()), socket}, false, ms);
    // WAIT_OBJECT_0 + 1 is the socket's place in the list.
    return woke == platform::WAIT_OBJECT_0 + 1 && !Stopping();
}

bool CProxyVerifyer::Stopping() const {
    return m_pConfig && m_pConfig->GetProxyConfig().getShouldStop();
}

void CProxyVerifyer::Log(const std::string& text) {
    if (m_pConfig) m_pConfig->GetProxyConfig().AddToLog(text.c_str());
}

// The SOCKS tests treat 0 from here as an unexpected answer.
platform::DWORD CProxyVerifyer::JudgeSocksAddress() const {
    return ConvertIP(m_Judges.socksHost.c_str());
}

// Shuts the socket down but leaves it open, so another thread can wake a waiting check without the
// handle being freed under it. The checking thread closes it.
void CProxyVerifyer::Abort() {
    std::lock_guard lock(m_SocketCS);
    if (m_Socket != platform::INVALID_SOCKET) platform::shutdown(m_Socket, platform::SD_BOTH);
}

// The swap under the lock hands the handle to exactly one caller, so two threads closing at once
// never close it twice.
void CProxyVerifyer::CloseSocket() {
    platform::SOCKET s = platform::INVALID_SOCKET;
    {
        std::lock_guard lock(m_SocketCS);
        std::swap(s, m_Socket);
    }
    if (s != platform::INVALID_SOCKET) {
        platform::shutdown(s, platform::SD_BOTH);
        platform::closesocket(s);
    }
}

// Guesses the type from a common port and gives 0 for any other port.
int CProxyVerifyer::ResolveType(int port) {
    if (port == 80 || port == 8080 || port == 3128) return PROXY_TYPE_HTTPS;
    if (port == 1080) return PROXY_TYPE_SOCKS5;
    return 0;
}

void CProxyVerifyer::SetProxyType(eProxyType type) {
    if (!m_pProxy) return;
    m_pProxy->setType(type);
    // A known type clears a fail reason that an earlier test of the same check left.
    if (type != PROXY_TYPE_UNKNOWN) m_pProxy->setFailReason("");
}

void CProxyVerifyer::SetProxyAnonymous(bool anonymous) {
    if (!m_pProxy) return;
    m_pProxy->setIsAnonymous(anonymous);
    Log(anonymous ? "    Anonymous" : "    Not-Anonymous");
}

// Marks the proxy failed with rank -1 and always answers false, so a test can return its result
// directly.
bool CProxyVerifyer::ErrorInConnection() {
    if (!m_pProxy) return false;
    m_pProxy->setType(PROXY_TYPE_UNKNOWN);
    m_pProxy->setFailReason("Error in coneection");
    m_pProxy->setRank(-1);
    return false;
}

// The new socket is made non-blocking before it replaces, and closes, the previous one. If
// anything fails, the previous socket stays.
bool CProxyVerifyer::OpenSocket() {
    const platform::SOCKET s = platform::socket(AF_INET, SOCK_STREAM, 0);
    if (s == platform::INVALID_SOCKET) return false;
    platform::DWORD nonBlocking = 1;
    if (platform::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        platform::closesocket(s);
        return false;
    }
    CloseSocket();
    std::lock_guard lock(m_SocketCS);
    m_Socket = s;
    return true;
}

bool CProxyVerifyer::StillOk() {
    if (!Stopping()) return true;
    CloseSocket();
    return false;
}

bool CProxyVerifyer::GetLocalIP() const { return true; }

void CProxyVerifyer::CheckAnonymaty() {}
