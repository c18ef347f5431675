/*
 * Runs the channel client's thread. Run loops: it connects without blocking, sends QueryAll, then
 * calls Receive until the link ends. Receive cuts the byte stream into whole notices, and
 * DispatchNotice passes each through the pacer to PostToAll. The window thread calls the request
 * methods, AddWindow and Launch, and they share the socket with the client thread under
 * m_SocketCS. Stop raises m_bStopRequested and sets m_StopEvent, which wakes every wait, then
 * closes the socket.
 */
#include "toolbar/CToolbarClnt.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "common/AsciiText.h"
#include "platform/Process.h"
#include "platform/Root.h"
#include "platform/Sockets.h"
#include "platform/Wait.h"

namespace {

constexpr const char* kEngineHost = "127.0.0.1";

// The engine's channel port; a test may name another (but never "any").
platform::UINT ChannelPort() {
    const unsigned port = ToolbarPortOverride().value_or(0);
    return port != 0 ? port : kToolbarChannelPort;
}

// The folder of this library, where the control panel is installed beside it.
std::filesystem::path LibraryFolder() {
    return platform::ModuleFolder(reinterpret_cast<const void*>(&LibraryFolder));
}

}  // namespace

CToolbarClnt::CToolbarClnt() : m_PanelFolder(LibraryFolder()) {}

CToolbarClnt::~CToolbarClnt() {
    // Stops the thread before the members it uses are destroyed.
    Stop();
}

CToolbarClnt& CToolbarClnt::Shared() {
    // A function-local static: built on the first call and destroyed when the process exits.
    static CToolbarClnt client;
    return client;
}

bool CToolbarClnt::Stop() {
    // The flag goes up first: a run loop that sees its socket closed must
    // not open a new connection that nobody would use.
    {
        std::lock_guard lock(m_SocketCS);
        m_bStopRequested.store(true);
    }
    // Wakes the thread from any of its waits: the reconnect pause, the connect, or the receive.
    m_StopEvent.Set();
    CloseSocket();
    return CThreadBase::Stop();
}

int CToolbarClnt::Run() {
    platform::WSADATA data;
    // The thread needs Winsock 2.2. Otherwise it ends with -1 and never connects.
    if (platform::WSAStartup(platform::MAKEWORD(2, 2), &data) != 0) return -1;
    if (data.wVersion != platform::MAKEWORD(2, 2)) {
        platform::WSACleanup();
        return -1;
    }
    std::optional<std::chrono::steady_clock::time_point> previousBegan;
    for (;;) {
        if (!Connect(kEngineHost, ChannelPort())) {
            // A failed connect posts link-lost through CloseSocket, so the windows hear of each
            // failed attempt.
            if (m_bStopRequested.load()) break;
            platform::WaitForSingleObject(m_StopEvent, kReconnectMs);
            continue;
        }
        const auto began = std::chrono::steady_clock::now();
        // The engine's answers report the current states to the windows on each new connection.
        if (!m_bStopRequested.load()) QueryAll();
        while (!m_bStopRequested.load() && SocketOpen()) {
            if (Receive() <= 0) break;
        }
        if (m_bStopRequested.load()) break;
        // The engine answers every connection's queries. One that closed
        // before a whole notice came (a full client list, another program
        // on the port) is tried again after the pause, not in a busy loop;
        // so is one that keeps closing: two connections begun within one
        // pause.
        const bool closesAgain =
            previousBegan && began - *previousBegan < std::chrono::milliseconds(kReconnectMs);
        previousBegan = began;
        // Example: if one connection began at 0 ms and the next at 1500 ms, 1500 < 2000, so the
        // loop pauses. A connection that lasted past the pause and delivered a notice reconnects
        // at once.
        if (m_nNotices == 0 || closesAgain) platform::WaitForSingleObject(m_StopEvent, kReconnectMs);
    }
    // The last close also posts link-lost.
    CloseSocket();
    platform::WSACleanup();
    return 0;
}

bool CToolbarClnt::Connect(const char* host, platform::UINT port) {
    // A dotted address is used as it is; otherwise the first IPv4 address of a name lookup is
    // used, or 0 when the lookup gives none.
    std::uint32_t address = platform::inet_addr(host);
    if (address == platform::INADDR_NONE_VALUE) {
        const platform::HOSTENT* entry = platform::gethostbyname(host);
        address = 0;
        if (entry && entry->h_addr_list && entry->h_addr_list[0]) std::memcpy(&address, entry->h_addr_list[0], 4);
    }
    // Drops any earlier socket. This posts link-lost before every attempt.
    CloseSocket();

    const platform::SOCKET s = platform::socket(AF_INET, SOCK_STREAM, 0);
    if (s == platform::INVALID_SOCKET) return false;
    platform::DWORD nonBlocking = 1;
    // The connect then returns at once with WSAEWOULDBLOCK, and the wait below can be ended by a
    // stop.
    platform::ioctlsocket(s, FIONBIO, &nonBlocking);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port));
    peer.sin_addr.s_addr = address;
    {
        // Under the lock Stop raises its flag with, so a stop either sees
        // this socket and closes it or comes first and no connect starts.
        std::lock_guard lock(m_SocketCS);
        if (m_bStopRequested.load() ||
            (platform::connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == platform::SOCKET_ERROR &&
             platform::WSAGetLastError() != platform::WSAEWOULDBLOCK)) {
            platform::closesocket(s);
            return false;
        }
        m_Socket = s;
    }
    const platform::DWORD woke =
        platform::WaitForMultipleObjects({m_StopEvent, platform::WaitHandle::SocketConnected(s)}, false,
                                         platform::INFINITE);
    // Stays -1 when the stop event woke the wait. The connection counts only when SO_ERROR reads
    // 0.
    int error = -1;
    if (woke == platform::WAIT_OBJECT_0 + 1) {
        int length = sizeof error;
        if (platform::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) error = -1;
    }
    if (error != 0) {
        CloseSocket();
        return false;
    }
    // Each connection starts with no partial notice, no notices counted, a fresh pacer and totals
    // counted from zero.
    m_nBuffered = 0;
    m_nNotices = 0;
    m_Pacer.Reset();
    m_ReceivedTotal.Reset();
    m_SentTotal.Reset();
    return true;
}

int CToolbarClnt::Receive() {
    platform::SOCKET s;
    {
        std::lock_guard lock(m_SocketCS);
        // The socket is copied under the lock but waited on without it, so requests and Stop can
        // take the lock during the wait.
        s = m_Socket;
    }
    if (s == platform::INVALID_SOCKET) return -1;
    for (;;) {
        const platform::DWORD woke = platform::WaitForMultipleObjects(
            {m_StopEvent, platform::WaitHandle::SocketReadable(s)}, false, HeldNoticesWait());
        if (woke == platform::WAIT_TIMEOUT) {
            // The wait ended because held notices came due: they are posted and the wait resumes.
            PostNotices(m_Pacer.Due(CNoticePacer::Clock::now()));
            continue;
        }
        if (woke != platform::WAIT_OBJECT_0 + 1) {
            CloseSocket();
            return -1;
        }
        int got = 0;
        {
            std::lock_guard lock(m_SocketCS);
            // Closed (and perhaps its number reused) while this thread waited.
            if (m_Socket != s) return -1;
            got = platform::recv(s, reinterpret_cast<char*>(m_Buffer) + m_nBuffered,
                                 static_cast<int>(sizeof m_Buffer) - m_nBuffered, 0);
            // A would-block read leaves the lock's scope and waits again.
            if (got < 0 && platform::WSAGetLastError() == platform::WSAEWOULDBLOCK) continue;
        }
        // 0 means the engine closed the connection; a negative value is a failed read.
        if (got <= 0) {
            // What the engine said before it closed still counts.
            PostNotices(m_Pacer.TakeAll());
            CloseSocket();
            return -1;
        }
        m_nBuffered += got;
        // Notices may come in pieces, several in one read.
        int used = 0;
        // Example with 5-byte notices: 13 buffered bytes give two notices, and the last 3 bytes
        // move to the front. The remainder is always smaller than one notice, so the next recv
        // always has room.
        for (; m_nBuffered - used >= kToolbarNoticeSize; used += kToolbarNoticeSize) DispatchNotice(m_Buffer + used);
        std::memmove(m_Buffer, m_Buffer + used, static_cast<std::size_t>(m_nBuffered - used));
        m_nBuffered -= used;
        return got;
    }
}

void CToolbarClnt::DispatchNotice(const std::uint8_t* notice) {
    // Every whole record counts, even one of an unknown type, so the reconnect pause in Run does
    // not apply to an engine that sent any.
    ++m_nNotices;
    CNoticePacer::Post post;
    switch (notice[0]) {
    case TB_NOTICE_STATUS:
        // Only the byte after the type is taken: status 0x105 posts 5.
        post = {WM_BAND_STATUS, notice[1]};
        break;
    case TB_NOTICE_RECEIVED:
        post = {WM_BAND_DATA_IN, m_ReceivedTotal.Widen(ToolbarNoticeValue(notice))};
        break;
    case TB_NOTICE_SENT:
        post = {WM_BAND_DATA_OUT, m_SentTotal.Widen(ToolbarNoticeValue(notice))};
        break;
    default:
        return;
    }
    PostNotices(m_Pacer.Offer(post, CNoticePacer::Clock::now()));
}

void CToolbarClnt::PostNotices(const std::vector<CNoticePacer::Post>& posts) {
    for (const CNoticePacer::Post& post : posts) PostToAll(post.message, post.wParam, 0);
}

platform::DWORD CToolbarClnt::HeldNoticesWait() const {
    const std::optional<CNoticePacer::Clock::time_point> due = m_Pacer.NextDue();
    if (!due) return platform::INFINITE;
    // Rounds up, so the wait does not end before the due time. A time already passed gives 0 and
    // an immediate wake.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - CNoticePacer::Clock::now()).count();
    return static_cast<platform::DWORD>(std::max<long long>(left, 0));
}

bool CToolbarClnt::SocketOpen() {
    std::lock_guard lock(m_SocketCS);
    return m_Socket != platform::INVALID_SOCKET;
}

void CToolbarClnt::CloseSocket() {
    {
        std::lock_guard lock(m_SocketCS);
        if (m_Socket != platform::INVALID_SOCKET) {
            platform::shutdown(m_Socket, platform::SD_BOTH);
            platform::closesocket(m_Socket);
            m_Socket = platform::INVALID_SOCKET;
        }
    }
    // Posted even when no socket was open, so every call reports the link as lost.
    PostToAll(WM_BAND_STATUS, BAND_STATUS_LINK_LOST, 0);
}

int CToolbarClnt::SendRequest(std::uint8_t command) {
    std::unique_lock lock(m_SocketCS);
    if (m_Socket == platform::INVALID_SOCKET) return 0;
    // A request is two bytes: a zero, then the command.
    const char request[kToolbarRequestSize] = {0, static_cast<char>(command)};
    const int sent = platform::send(m_Socket, request, kToolbarRequestSize, 0);
    // Half a request would shift every later one: the engine would drop
    // the link anyway, so it is renewed now.
    if (sent > 0 && sent < kToolbarRequestSize) {
        lock.unlock();
        CloseSocket();
    }
    // The count send gave: 2 for a whole request, and a negative value when send fails.
    return sent;
}

int CToolbarClnt::StopServer() { return SendRequest(TB_STOP_SERVER); }
int CToolbarClnt::QueryServerState() { return SendRequest(TB_QUERY_SERVER); }
int CToolbarClnt::QueryInFilter() { return SendRequest(TB_QUERY_IN_FILTER); }
int CToolbarClnt::QueryOutFilter() { return SendRequest(TB_QUERY_OUT_FILTER); }
int CToolbarClnt::QueryPrivacy() { return SendRequest(TB_QUERY_PRIVACY); }
int CToolbarClnt::OutFilter(bool on) { return SendRequest(on ? TB_OUT_FILTER_ON : TB_OUT_FILTER_OFF); }
int CToolbarClnt::InFilter(bool on) { return SendRequest(on ? TB_IN_FILTER_ON : TB_IN_FILTER_OFF); }
int CToolbarClnt::PrivacyChain(bool on) { return SendRequest(on ? TB_PRIVACY_ON : TB_PRIVACY_OFF); }

void CToolbarClnt::QueryAll() {
    QueryInFilter();
    QueryOutFilter();
    QueryPrivacy();
    QueryServerState();
}

void CToolbarClnt::AddWindow(platform::HWND window) {
    if (!window) return;
    {
        std::lock_guard lock(m_WindowsCS);
        m_Windows.push_back(window);
    }
    // Sent after the windows lock is released, because the two locks are never held together.
    // Since answers go to every window, the windows already registered get the states again.
    QueryAll();
}

void CToolbarClnt::RemoveWindow(platform::HWND window) {
    if (!window) return;
    // Only the first match is removed, so a window added twice stays registered once.
    std::lock_guard lock(m_WindowsCS);
    const auto it = std::find(m_Windows.begin(), m_Windows.end(), window);
    if (it != m_Windows.end()) m_Windows.erase(it);
}

void CToolbarClnt::PostToAll(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
    std::lock_guard lock(m_WindowsCS);
    // Posting under the lock keeps the list from changing during a pass. A window removed
    // meanwhile gets nothing after RemoveWindow returns.
    for (const platform::HWND window : m_Windows) {
        if (window) platform::PostMessage(window, message, wParam, lParam);
    }
}

bool CToolbarClnt::IsPanelRunning() const {
    const auto processes = platform::ProcessSnapshot();
    return std::any_of(processes.begin(), processes.end(), [this](const platform::ProcessEntry& p) {
        return asciitext::StartsWithNoCase(p.exeFile, m_PanelInfo.mFileName);
    });
}

int CToolbarClnt::Launch() {
    // Returns what SendRequest gave: 2 when connected, 0 while disconnected.
    if (IsPanelRunning()) return SendRequest(TB_START_SERVER);
    const platform::Process panel =
        platform::StartProcess((m_PanelFolder / m_PanelInfo.mFileName).string(), {}, m_PanelFolder);
    // When the panel could not be started, nothing is restarted.
    if (!panel.IsValid()) return 0;
    platform::WaitForInputIdle(panel, kPanelIdleLimitMs);
    // Restarting the thread drops the current connection and connects anew.
    Stop();
    Start();
    return 0;
}

void CToolbarClnt::SetPanelProgram(const std::filesystem::path& folder, const std::string& fileName) {
    m_PanelFolder = folder;
    m_PanelInfo.mFileName = fileName;
    m_PanelInfo.mSlashFileName = "/" + fileName;
}
