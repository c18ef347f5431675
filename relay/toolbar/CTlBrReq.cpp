/*
 * Serves one toolbar connection: it gathers fixed-size requests from the socket, acts on them, and
 * writes status and traffic notices back. OnReceive assembles requests across reads and partial
 * notices, then HandleRequest checks each one. It posts start and stop to the server thread,
 * answers queries from the settings under mSettingsCS, or hands other commands to the control
 * panel. Every outgoing notice goes through SendNotice, which writes at once when nothing is
 * queued and otherwise queues into m_Pending for OnSend to flush. m_NoticeCS guards that queue and
 * the blocked flag, and any error or an oversized queue ends in Drop.
 */
#include "relay/toolbar/CTlBrReq.h"

#include <mutex>
#include <string_view>

#include "relay/engine/CBaseServer.h"
#include "relay/engine/CProxyServer.h"
#include "relay/engine/EngineMessages.h"
#include "relay/engine/eServerState.h"

namespace {

// Receives taken per read notice before the loop yields; the notice comes
// again while bytes wait.
constexpr int kReadsPerNotice = 16;
// With 16 reads of 64 bytes, one read notice takes at most 1024 bytes.
constexpr int kReadSize = 64;

// When no server object has been set, the server counts as stopped.
bool ServerRunning() {
    // The thread object goes away at engine exit, which sets the flag first.
    if (CProxyServer::m_bShuttingDown.load()) return false;
    const CProxyServer* server = CBaseServer::mpProxyServer.load();
    return server && server->IsRunning();
}

}  // namespace

CTlBrReq::CTlBrReq() = default;

CTlBrReq::~CTlBrReq() = default;

// A nonzero error code is ignored without dropping. Partial request bytes stay in m_Request and
// m_nRequestBytes until a later notice completes them.
void CTlBrReq::OnReceive(int nErrorCode) {
    if (nErrorCode != 0) return;
    for (int i = 0; i < kReadsPerNotice && HoldsHandle(); ++i) {
        char bytes[kReadSize];
        const int got = Receive(bytes, kReadSize);
        // A read of 0 means the peer closed. A negative read other than would-block is a failure;
        // a would-block read only means nothing is waiting now.
        if (got == 0 || (got < 0 && GetLastError() != platform::WSAEWOULDBLOCK)) {
            Drop();
            return;
        }
        if (got < 0) return;
        // A request may come in pieces, several in one read.
        for (int k = 0; k < got; ++k) {
            m_Request[m_nRequestBytes++] = static_cast<std::uint8_t>(bytes[k]);
            if (m_nRequestBytes < kToolbarRequestSize) continue;
            m_nRequestBytes = 0;
            if (!HandleRequest()) {
                Drop();
                return;
            }
            m_bSpoken = true;
        }
    }
}

bool CTlBrReq::HandleRequest() {
    // Byte 0 must be 0 and byte 1 must fall in the command range; anything else returns false,
    // which makes OnReceive drop the connection. Other request bytes are not read here.
    const std::uint8_t command = m_Request[1];
    if (m_Request[0] != 0 || command < TB_STOP_SERVER || command > TB_QUERY_PRIVACY) return false;
    switch (command) {
    case TB_STOP_SERVER:
        // Start and stop only post a message to the server thread and send no reply.
        CProxyServer::PostToThread(WM_RELAY_STOP_SERVER, 0, 0);
        break;
    case TB_START_SERVER:
        CProxyServer::PostToThread(WM_RELAY_START_SERVER, 0, 0);
        break;
    case TB_QUERY_SERVER:
        SendNotice(MakeStatusNotice(ServerRunning() ? SERVER_RUNNING : SERVER_STOPPED));
        break;
    case TB_QUERY_IN_FILTER: {
        // SendNotice runs with mSettingsCS held, so m_NoticeCS is taken inside it.
        std::lock_guard lock(CBaseServer::mSettingsCS);
        const bool on = CBaseServer::mSettings.getFiltrationSettings()->mInFiltration.getEnable();
        SendNotice(MakeStatusNotice(on ? TB_IN_FILTER_IS_ON : TB_IN_FILTER_IS_OFF));
        break;
    }
    case TB_QUERY_OUT_FILTER: {
        std::lock_guard lock(CBaseServer::mSettingsCS);
        const bool on = CBaseServer::mSettings.getFiltrationSettings()->mOutFiltration.IsEnable() > 0;
        SendNotice(MakeStatusNotice(on ? TB_OUT_FILTER_IS_ON : TB_OUT_FILTER_IS_OFF));
        break;
    }
    case TB_QUERY_PRIVACY: {
        std::lock_guard lock(CBaseServer::mSettingsCS);
        const bool on = CBaseServer::mSettings.getPrivacySettings()->mEnableIPShielding != 0;
        SendNotice(MakeStatusNotice(on ? TB_PRIVACY_IS_ON : TB_PRIVACY_IS_OFF));
        break;
    }
    default:
        // 4..9: the control panel performs the switch.
        CBaseServer::PostToolBarRequest(command);
        break;
    }
    return true;
}

// The running total is cut to 32 bits for the notice; every Notify_ method returns 1.
int CTlBrReq::Notify_DataArrived(std::uint64_t total) {
    SendNotice(MakeToolbarNotice(TB_NOTICE_RECEIVED, static_cast<std::uint32_t>(total)));
    return 1;
}

int CTlBrReq::Notify_DataSent(std::uint64_t total) {
    SendNotice(MakeToolbarNotice(TB_NOTICE_SENT, static_cast<std::uint32_t>(total)));
    return 1;
}

int CTlBrReq::Notify_StatusChange(short value) {
    SendNotice(MakeStatusNotice(static_cast<unsigned>(value)));
    return 1;
}

void CTlBrReq::SendNotice(const TOOLBAR_NOTICE& notice) {
    std::lock_guard lock(m_NoticeCS);
    // After Drop, notices are discarded without error.
    if (!HoldsHandle()) return;
    std::string_view bytes(reinterpret_cast<const char*>(notice.data()), notice.size());
    // The notice is offered to Send directly only when nothing is queued and no write is blocked.
    // A failure drops the connection, and a would-block result makes later notices skip the direct
    // send until OnSend clears the flag.
    if (m_Pending.Empty() && !m_bWriteBlocked) {
        const eSendOutcome outcome =
            SendUntilBlocked(bytes, [this](const char* data, int length) { return Send(data, length); });
        if (outcome == eSendOutcome::Failed) {
            Drop();
            return;
        }
        m_bWriteBlocked = outcome == eSendOutcome::WouldBlock;
    }
    m_Pending.Append(bytes);
    // A toolbar that stopped reading gets no torn notices: it goes.
    if (m_Pending.Size() > kPendingLimit) Drop();
}

void CTlBrReq::OnSend(int nErrorCode) {
    std::lock_guard lock(m_NoticeCS);
    if (nErrorCode != 0) {
        Drop();
        return;
    }
    // Queued bytes are flushed in order, and the blocked flag clears unless the socket would block
    // again.
    const eSendOutcome outcome =
        m_Pending.SendTo([this](const char* data, int length) { return Send(data, length); });
    m_bWriteBlocked = outcome == eSendOutcome::WouldBlock;
    if (outcome == eSendOutcome::Failed) Drop();
}

void CTlBrReq::OnClose(int) {
    Drop();
}

// Clearing the queue and the partial request means nothing stale is sent or parsed after Close.
void CTlBrReq::Drop() {
    std::lock_guard lock(m_NoticeCS);
    m_Pending.Clear();
    m_nRequestBytes = 0;
    Close();
}
