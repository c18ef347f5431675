/*
 * Listens for toolbar connections on loopback and keeps one CTlBrReq per accepted connection, in
 * order of connection. Start retries Create with pauses, then listens and publishes the bound
 * port. Stop clears the port and, under the start/stop lock, shuts down and closes the listener
 * and every client, then frees them. OnAccept and each broadcast first reap clients whose socket
 * has closed. When the list is full, the oldest client that never sent a request is evicted.
 */
#include "relay/toolbar/CToolbarSrvr.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/MessageBox.h"
#include "platform/Time.h"

namespace {

constexpr const char* kListenErrorText = "toolbar comunicator error listening to at port 1022.\n";
constexpr const char* kListenErrorCaption = "Kavelin";
// Nothing listens beyond loopback.
constexpr const char* kListenAddress = "127.0.0.1";
// Connections taken per accept notice before the loop yields.
constexpr int kAcceptsPerNotice = 16;

}  // namespace

CToolbarSrvr::CToolbarSrvr() = default;

CToolbarSrvr::~CToolbarSrvr() {
    FreeClientsList();
}

bool CToolbarSrvr::Start() {
    std::lock_guard lock(m_StartStopCS);
    const platform::UINT port = ToolbarPortOverride().value_or(kToolbarChannelPort);
    bool created = false;
    // Up to 11 attempts with 200 ms before each retry, so a start that keeps failing waits about 2
    // s before the message box.
    for (int attempt = 1; attempt <= kCreateAttempts && !created; ++attempt) {
        if (attempt > 1) platform::Sleep(kCreateRetryMs);
        created = Create(port, SOCK_STREAM, kAllEvents, kListenAddress);
    }
    const bool listening = created && Listen(5);
    // A socket that was created but could not listen is closed; after a Create failure there is
    // nothing to close.
    if (created && !listening) Close();
    if (!listening) {
        platform::MessageBox(nullptr, kListenErrorText, kListenErrorCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    std::string address;
    platform::UINT bound = 0;
    // The port actually bound is read back and stored atomically for GetListeningPort.
    GetSockName(address, bound);
    m_nPort.store(bound);
    return true;
}

bool CToolbarSrvr::Stop() {
    {
        std::lock_guard lock(m_StartStopCS);
        m_nPort.store(0);
        if (HoldsHandle()) ShutDown(platform::SD_BOTH);
        Close();
        ShutdownClientList();
    }
    // Freeing happens outside the lock, once every socket is already closed.
    FreeClientsList();
    return true;
}

void CToolbarSrvr::OnAccept(int nErrorCode) {
    if (nErrorCode != 0) return;
    ReapClosedClients();
    // At most 16 connections per notice; the loop also ends as soon as Accept fails.
    for (int i = 0; i < kAcceptsPerNotice; ++i) {
        auto client = std::make_unique<CTlBrReq>();
        if (!Accept(*client)) break;
        // At 32 clients a newcomer stays only if a silent client gives up its place; otherwise it
        // is closed and freed at the end of this iteration.
        if (m_Clients.size() >= kMaxClients && !DropOldestSilentClient()) {
            client->Close();
            continue;
        }
        // Write notices too: the rest of a notice goes when there is room.
        client->AsyncSelect(platform::FD_READ | platform::FD_WRITE | platform::FD_CLOSE);
        m_Clients.push_back(std::move(client));
    }
}

template <typename F>
void CToolbarSrvr::ForEachClient(F&& notify) {
    ReapClosedClients();
    for (const auto& client : m_Clients) {
        // Clients whose socket closed since the reap are skipped.
        if (client->HoldsHandle()) notify(*client);
    }
}

void CToolbarSrvr::Broadcast_DataArrived(std::uint64_t total) {
    ForEachClient([total](CTlBrReq& client) { client.Notify_DataArrived(total); });
}

void CToolbarSrvr::Broadcast_Sent(std::uint64_t total) {
    ForEachClient([total](CTlBrReq& client) { client.Notify_DataSent(total); });
}

void CToolbarSrvr::Broadcast_StatusChange(short value) {
    ForEachClient([value](CTlBrReq& client) { client.Notify_StatusChange(value); });
}

void CToolbarSrvr::ShutdownClientList() {
    for (const auto& client : m_Clients) {
        if (client->HoldsHandle()) client->ShutDown(platform::SD_BOTH);
    }
    for (const auto& client : m_Clients) client->Close();
}

void CToolbarSrvr::FreeClientsList() {
    while (!m_Clients.empty()) m_Clients.erase(m_Clients.begin());
}

bool CToolbarSrvr::DropOldestSilentClient() {
    // The list is kept in order of connection, so the first match is the oldest silent client.
    const auto silent = std::find_if(m_Clients.begin(), m_Clients.end(), [](const std::unique_ptr<CTlBrReq>& client) {
        return client->HoldsHandle() && !client->HasSpoken();
    });
    if (silent == m_Clients.end()) return false;
    (*silent)->Close();
    m_Clients.erase(silent);
    return true;
}

void CToolbarSrvr::ReapClosedClients() {
    std::erase_if(m_Clients, [](const std::unique_ptr<CTlBrReq>& client) { return !client->HoldsHandle(); });
}
