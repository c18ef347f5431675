/*
 * Runs a loopback listening socket on the port set in the engine settings, and owns the client
 * connections it accepts in m_Clients behind m_ListCS. Start retries creating the socket, then
 * listens and records itself as the relay's own listener; Stop undoes that, shuts every client
 * down and kills it. DeleteClosedSockets and FreeClientsList prune the list in stages, and the
 * destructor calls FreeClientsList(true) to empty it.
 */
#include "relay/listeners/CVirtualProxy.h"

#include <mutex>
#include <string>

#include "platform/MessageBox.h"
#include "platform/Time.h"
#include "relay/engine/CBaseServer.h"
#include "relay/listeners/CRelayServerSock.h"
#include "relay/upstream/CCommonBase.h"
#include "relay/upstream/OwnListener.h"

namespace {

constexpr const char* kPortInUseText =
    "The specified port and IP address are used by a different application.\n"
    "Please modify Kavelin settings and try again.\n";
constexpr const char* kPortInUseCaption = "Kavelin";
// Nothing listens beyond loopback.
constexpr const char* kListenAddress = "127.0.0.1";

// Takes the settings lock so this read does not race a settings update.
platform::UINT ListenerPort() {
    std::lock_guard lock(CBaseServer::mSettingsCS);
    return CBaseServer::mSettings.getPrivacySettings()->mListenerPort;
}

}  // namespace

CVirtualProxy::CVirtualProxy() = default;

CVirtualProxy::~CVirtualProxy() {
    FreeClientsList(true);
}

bool CVirtualProxy::Start() {
    std::lock_guard lock(m_ListCS);
    const platform::UINT port = ListenerPort();
    bool listening = false;
    // Port 0 would listen on a port nobody configured.
    if (port >= 1 && port <= 65535) {
        bool created = false;
        // Up to kCreateAttempts tries, with a pause only before tries 2 and later: 11 tries wait
        // at most 10 × 200 ms = 2 s before giving up.
        for (int attempt = 1; attempt <= kCreateAttempts && !created; ++attempt) {
            if (attempt > 1) platform::Sleep(kCreateRetryMs);
            created = Create(port, SOCK_STREAM, kAllEvents, kListenAddress);
        }
        listening = created && Listen(5);
        // A socket that was created but could not listen is closed, so the object holds no handle
        // when Start returns false.
        if (created && !listening) CAsyncSocketEx::Close();
        // The connections it accepts take the option from the listener.
        if (listening) CRelayServerSock::SendWithoutDelay(GetSocketHandle());
        if (listening) RememberOwnListener(platform::inet_addr(kListenAddress), static_cast<int>(port));
    }
    if (!listening) {
        platform::MessageBox(nullptr, kPortInUseText, kPortInUseCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
    }
    return listening;
}

bool CVirtualProxy::Stop() {
    std::lock_guard lock(m_ListCS);
    // Only a socket that holds a handle is unregistered and shut down; Close and the client
    // shutdown still run on a proxy that never started.
    if (HoldsHandle()) {
        ForgetOwnListener();
        CAsyncSocketEx::ShutDown(platform::SD_BOTH);
    }
    Close();
    ShutdownClientList();
    return true;
}

void CVirtualProxy::Close() {
    CAsyncSocketEx::Close();
}

void CVirtualProxy::ShutdownClientList() {
    std::lock_guard lock(m_ListCS);
    // Two passes: every client gets its shutdown before the first one is closed and killed.
    for (const auto& client : m_Clients) {
        if (client->HoldsHandle()) client->ShutDown(platform::SD_BOTH);
    }
    for (const auto& client : m_Clients) {
        if (client->HoldsHandle()) client->Close();
        client->KillObject();
    }
}

void CVirtualProxy::FreeClientsList(bool all) {
    std::lock_guard lock(m_ListCS);
    // Compacts in place: kept marks where the next kept client goes, and the freed or released
    // slots end up behind it and are erased. With [A safe, B busy, C safe] and all false, B moves
    // to the front and the list ends as [B].
    auto kept = m_Clients.begin();
    for (auto& client : m_Clients) {
        if (client->IsSafeToDelete()) {
            client->Free_Objects();
            client.reset();
        } else if (all) {
            // A chain-setup worker that outlived every wait still uses it:
            // it is given up rather than freed under the worker.
            client->Free_Objects();
            static_cast<void>(client.release());
        } else {
            *kept++ = std::move(client);
        }
    }
    m_Clients.erase(kept, m_Clients.end());
}

void CVirtualProxy::DeleteClosedSockets() {
    std::lock_guard lock(m_ListCS);
    std::erase_if(m_Clients, [](const std::unique_ptr<CCommonBase>& client) {
        // A connection that closed kills itself, so its setup ends too.
        if (!client->IsObjectKilled() || client->HoldsHandle() || !client->IsSafeToDelete()) return false;
        client->Free_Objects();
        return true;
    });
}

bool CVirtualProxy::HasBusyClients() {
    std::lock_guard lock(m_ListCS);
    for (const auto& client : m_Clients) {
        if (!client->IsSafeToDelete()) return true;
    }
    return false;
}

int CVirtualProxy::ClientCount() {
    std::lock_guard lock(m_ListCS);
    return static_cast<int>(m_Clients.size());
}

void CVirtualProxy::AddClient(std::unique_ptr<CCommonBase> client) {
    std::lock_guard lock(m_ListCS);
    m_Clients.push_back(std::move(client));
}
