/*
 * The client side's relay loop. OnReceive reads up to kReadsPerNotice blocks per notice and passes
 * each to OnClientBlock. It pauses while the destination side's upstream is full, and
 * ResumeReading restarts it. Bytes for the client are sent at once or kept in m_ToClient, and
 * OnSend flushes them, then lets the destination side read and close again. Every end goes through
 * ClientEnded or CloseConnection. When a destination side exists, both sockets close through its
 * CloseBoth. The peak of kept bytes is one value shared by every instance.
 */
#include "relay/listeners/CRelayClientSock.h"

#include <atomic>
#include <mutex>

#include "platform/DebugOutput.h"
#include "platform/Sockets.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/CProxyServer.h"

namespace {

// Client receives taken per read notice before the loop yields.
constexpr int kReadsPerNotice = 16;

std::atomic<std::size_t> peakKeptForClient{0};

// Raises the peak only. On failure compare_exchange_weak reloads peak, so the loop ends once kept
// is no longer larger or the store succeeded.
void NoteKeptForClient(std::size_t kept) {
    std::size_t peak = peakKeptForClient.load(std::memory_order_relaxed);
    while (kept > peak && !peakKeptForClient.compare_exchange_weak(peak, kept, std::memory_order_relaxed)) {
    }
}

bool WouldBlock() { return CAsyncSocketEx::GetLastError() == platform::WSAEWOULDBLOCK; }

}  // namespace

CRelayClientSock::CRelayClientSock(int maxReceive)
    : m_MaxReceive(maxReceive), m_pBuffer(std::make_unique<char[]>(kBufferSize)) {
    platform::OutputDebugString("\r\nnew connection with internet explorer\r\n");
}

CRelayClientSock::~CRelayClientSock() = default;

std::size_t CRelayClientSock::PeakKeptForClient() { return peakKeptForClient.load(std::memory_order_relaxed); }

void CRelayClientSock::ResetPeakKeptForClient() { peakKeptForClient.store(0, std::memory_order_relaxed); }

void CRelayClientSock::QueueToClient(std::string_view bytes) {
    if (bytes.empty() || !HoldsHandle()) return;
    // Sent at once while nothing waits before them; the rest waits for the
    // write notice, which only a send that would block arms.
    if (m_ToClient.Empty() && !m_bWriteBlocked) {
        // Empty when the direct send took everything; what it left unsent is kept below, behind
        // nothing, so the order of bytes holds.
        const eSendOutcome outcome = SendUntilBlocked(bytes, SendToClient());
        if (outcome == eSendOutcome::Failed) {
            CloseConnection();
            return;
        }
        m_bWriteBlocked = outcome == eSendOutcome::WouldBlock;
    }
    if (bytes.empty()) return;
    m_ToClient.Append(bytes);
    NoteKeptForClient(m_ToClient.Size());
}

// The same limit the destination side uses for its upstream bytes (256 KiB).
bool CRelayClientSock::ClientFull() const { return m_ToClient.Size() >= CRelayServerSock::kPendingLimit; }

void CRelayClientSock::ResumeReading() {
    if (!m_bReadPaused) return;
    m_bReadPaused = false;
    // Bytes that arrived while reading was paused raised their notice already, so the loop is run
    // here instead of waiting for another.
    OnReceive(0);
}

void CRelayClientSock::CloseClientSocket() {
    // Bytes still kept for the client are dropped: a close does not wait for them.
    m_ToClient.Clear();
    // A client still sending (an upload answered early, a refused request)
    // reads what it was sent before its connection ends.
    if (!m_bEnded && HoldsHandle()) {
        const CRelayServerSock* side = ServerSide();
        if (side && side->ClientMaySend()) platform::LingerOnClose(GetSocketHandle());
    }
    CAsyncSocketEx::Close();
}

void CRelayClientSock::ShutDownClientSending() {
    if (HoldsHandle()) CAsyncSocketEx::ShutDown(platform::SD_SEND);
}

// Applies the destination side's shared untaken limit to the client's socket.
void CRelayClientSock::LimitUntakenToClient() { CRelayServerSock::LimitUntakenBytes(GetSocketHandle()); }

void CRelayClientSock::KillObject() { CCommonBase::KillObject(); }

int CRelayClientSock::Send(const void* lpBuf, int nBufLen, int nFlags) {
    const int sent = CAsyncSocketEx::Send(lpBuf, nBufLen, nFlags);
    if (sent > 0) CBaseServer::SetToolBarOutgoingData(sent);
    return sent;
}

void CRelayClientSock::Close() { CloseConnection(); }

void CRelayClientSock::OnReceive(int nErrorCode) {
    // After Free_Buffer the buffer is gone and no further read is made.
    if (!m_pBuffer || nErrorCode != 0 || m_bEnded || CProxyServer::getStopFlag()) return;
    char* const buffer = m_pBuffer.get();
    for (int i = 0; i < kReadsPerNotice; ++i) {
        // Checked before every receive, since the previous block may have closed or filled the
        // destination side.
        if (const CRelayServerSock* side = ServerSide()) {
            const CRelayServerSock::eLegState state = side->GetState();
            if (state == CRelayServerSock::eLegState::Closing || state == CRelayServerSock::eLegState::Closed) return;
            if (side->UpstreamFull()) {
                m_bReadPaused = true;
                return;
            }
        }
        const int received = CAsyncSocketEx::Receive(buffer, m_MaxReceive);
        // Zero is the client's orderly end, and any error but would-block is a lost connection.
        // Would-block just ends this notice.
        if (received == 0 || (received < 0 && !WouldBlock())) {
            ClientEnded(received < 0);
            return;
        }
        if (received < 0 || !OnClientBlock(buffer, received)) return;
        // Fewer bytes than asked for were all there were: more (or the
        // end) comes with the next notice.
        if (received < m_MaxReceive) return;
    }
}

void CRelayClientSock::OnSend(int nErrorCode) {
    if (nErrorCode != 0) return;
    m_bWriteBlocked = false;
    if (!FlushToClient()) {
        CloseConnection();
        return;
    }
    // The upstream may be read again, a closing connection may end.
    if (CRelayServerSock* side = ServerSide()) {
        // The destination side stays paused while the client still holds the limit; a later OnSend
        // tries again.
        if (!ClientFull()) side->ResumeReading();
        side->AdvanceClosing();
    }
}

void CRelayClientSock::OnClose(int nErrorCode) { ClientEnded(nErrorCode != 0); }

void CRelayClientSock::ClientEnded(bool failed) {
    // An orderly end is handled once, but a later failure still closes the connection.
    if (m_bEnded && !failed) return;
    m_bEnded = true;
    CRelayServerSock* side = ServerSide();
    // A lost client takes nothing more.
    if (side && !failed) {
        CRelayServerSock::ProbeWhenSilent(GetSocketHandle());
        side->ClientClosed();
    } else {
        // Also reached on an orderly end when no destination side is known yet, because there is
        // nothing to finish.
        CloseConnection();
    }
}

void CRelayClientSock::CloseConnection() {
    if (CRelayServerSock* side = ServerSide()) {
        // CloseBoth calls back CloseClientSocket and KillObject through the owner interface, so
        // they are not called here as well.
        side->CloseBoth();
    } else {
        CloseClientSocket();
        KillObject();
    }
}

void CRelayClientSock::Free_Buffer() {
    std::lock_guard lock(m_CS);
    m_pBuffer.reset();
}

bool CRelayClientSock::FlushToClient() {
    // Nothing to send, or no socket, counts as success.
    if (m_ToClient.Empty() || !HoldsHandle()) return true;
    const eSendOutcome outcome = m_ToClient.SendTo(SendToClient());
    // While blocked, QueueToClient appends instead of sending, until OnSend clears the flag.
    m_bWriteBlocked = outcome == eSendOutcome::WouldBlock;
    return outcome != eSendOutcome::Failed;
}

SendFunction CRelayClientSock::SendToClient() {
    // Goes through this class's Send, so the toolbar's outgoing total counts the bytes.
    return [this](const char* data, int length) { return Send(data, length); };
}
