/*
 * Answers the pool's questions by forwarding to the engine's shared static state: the settings
 * readers take CBaseServer::mSettingsCS and return values rather than references, while the
 * shutdown, hunter, listener-type and network calls read or set their targets directly.
 * PostAddProxy hands a proxy to the util thread's message queue.
 */
#include "relay/engine/CEnginePoolHost.h"

#include <mutex>

#include "relay/engine/CBaseServer.h"
#include "relay/engine/CProxyServer.h"
#include "relay/engine/CUtilThread.h"
#include "relay/engine/EngineMessages.h"
#include "relay/hunter/CHunterThread.h"
#include "relay/pool/CProxy.h"
#include "relay/upstream/CCommonBase.h"

// Returns a copy made under mSettingsCS, so the caller never keeps a pointer into settings another
// thread may replace.
CPrivacySettings CEnginePoolHost::GetPrivacySettings() {
    std::lock_guard lock(CBaseServer::mSettingsCS);
    return *CBaseServer::mSettings.getPrivacySettings();
}

bool CEnginePoolHost::GetMixChain() {
    std::lock_guard lock(CBaseServer::mSettingsCS);
    return CBaseServer::mChainSettings.getMixChain();
}

bool CEnginePoolHost::GetUsePrivateProxies() {
    std::lock_guard lock(CBaseServer::mSettingsCS);
    return CBaseServer::mChainSettings.getUsePrivateProxies();
}

bool CEnginePoolHost::IsShuttingDown() { return CProxyServer::m_bShuttingDown.load(); }

bool CEnginePoolHost::IsHunterRunning() { return CBaseServer::m_HunterThread.IsRunning(); }

void CEnginePoolHost::StartHunterWithAnalysis() {
    CBaseServer::m_HunterThread.SetAnalyzeAfterHunt(true);
    CBaseServer::m_HunterThread.Start();
}

bool CEnginePoolHost::PostAddProxy(std::unique_ptr<CProxy> proxy) {
    // On a failed post the unique_ptr still owns the proxy and frees it on return. Ownership
    // passes only once the message is queued, and wParam 1 tells the util thread to delete the
    // proxy after storing it.
    if (!CUtilThread::PostToThread(WM_RELAY_ADD_PROXY, 1, reinterpret_cast<platform::LPARAM>(proxy.get()))) {
        return false;
    }
    proxy.release();  // the util thread deletes it
    return true;
}

void CEnginePoolHost::SetListenerType(eProxyType type) { CProxyServer::SetType(type); }

bool CEnginePoolHost::IsNetworkConnected() { return CCommonBase::IsInternetAvilable(); }
