/*
 * Defines every engine singleton in this one file, so they are built in the listed order and
 * destroyed in reverse, and implements the facade's static operations. Settings calls take
 * mSettingsCS, and view and balloon calls take mVwCSect. InitEngine starts Winsock 2.2 and
 * installs the pool host and the private-list analyzer; ExitEngine undoes this. The traffic
 * counters add atomically and pass the new totals to the toolbar notifier. Logging goes through a
 * pointer that can be swapped and falls back to gOwnLogs.
 */
#include "relay/engine/CBaseServer.h"

#include <mutex>

#include "kvres/RelayStrings.h"
#include "platform/Sockets.h"
#include "relay/analyzer/CAnalyzerThread.h"
#include "relay/analyzer/CPrivateListAnalyzer.h"
#include "relay/engine/CEnginePoolHost.h"
#include "relay/engine/CProxyServer.h"
#include "relay/engine/CUtilThread.h"
#include "relay/engine/EngineMessages.h"
#include "relay/engine/IEngineLogs.h"
#include "relay/hunter/CHunterThread.h"
#include "relay/logs/CEngineLogs.h"
#include "relay/toolbar/CToolBarNotifier.h"

// Every engine singleton is defined here, in this order: the pool takes the
// timer thread in its constructor, and the listeners are destroyed before
// the pool they may still point into.
CSettings CBaseServer::mSettings;
platform::CriticalSection CBaseServer::mSettingsCS;
std::atomic<CProxyServer*> CBaseServer::mpProxyServer{nullptr};
std::atomic<CUtilThread*> CBaseServer::mpUtilThread{nullptr};
std::atomic<std::uint64_t> CBaseServer::m_nDataSent{0};
std::atomic<std::uint64_t> CBaseServer::m_nDataReceived{0};
platform::HWND CBaseServer::mpView;
platform::CriticalSection CBaseServer::mVwCSect;
std::string CBaseServer::m_StrBallonLog;
CChainSettings CBaseServer::mChainSettings;
CTimerThread CBaseServer::mChainTimerThread;
CProxyMap CBaseServer::m_ProxyPool{CBaseServer::mChainTimerThread};
// The analyzer is built from the pool, so it is defined after it and destroyed before it.
CAnalyzerThread CBaseServer::mAnalyzerThread{CBaseServer::m_ProxyPool};
// After the pool and the analyzer it uses.
CHunterThread CBaseServer::m_HunterThread;
CPrefsKeeper CBaseServer::mCnfgMngr;
CFiltrationManager CBaseServer::mFltrMngr;
CChainLogger CBaseServer::m_ChainLog;
CProgLog CBaseServer::m_ProgLog;
CFiltrationLogger CBaseServer::m_FiltrationLog;

platform::Event CProxyServer::mStopEvent{true, false};
std::atomic<bool> CProxyServer::m_bShuttingDown{false};
std::atomic<bool> CProxyServer::msShouldStop{false};
std::atomic<bool> CProxyServer::msReapWanted{false};
std::atomic<int> CProxyServer::m_nProxyType{PROXY_TYPE_HTTP};
std::atomic<platform::DWORD> CProxyServer::msThreadId{0};
CHttpProxy CProxyServer::mHttpProxy;
CSock4Proxy CProxyServer::mSock4Proxy;
CSock5Proxy CProxyServer::mSock5Proxy;
CGeneralProxy CProxyServer::mGeneralProxy;

platform::Event CUtilThread::mStopped{true, false};
CToolbarSrvr CUtilThread::mToolbarSrvr;
std::atomic<platform::DWORD> CUtilThread::msThreadId{0};

namespace {

CEngineLogs gOwnLogs;
// Starts at gOwnLogs, so EngineLogs() always has an object to dereference, even before
// SetEngineLogs is called.
std::atomic<IEngineLogs*> gLogs{&gOwnLogs};
CEnginePoolHost gPoolHost;
// Set only after the version check passes, so ExitEngine calls WSACleanup only for a successful,
// accepted startup.
bool gWinsockStarted = false;

}  // namespace

bool CBaseServer::InitEngine() {
    platform::WSADATA data;
    // A failed WSAStartup needs no WSACleanup, so the call just returns false.
    if (platform::WSAStartup(platform::MAKEWORD(2, 2), &data) != 0) return false;
    // Anything but exactly 2.2 refuses the engine.
    if (data.wVersion != platform::MAKEWORD(2, 2)) {
        // The startup itself succeeded, so it is balanced here before the engine is refused.
        platform::WSACleanup();
        return false;
    }
    gWinsockStarted = true;
    SetPoolHost(&gPoolHost);
    m_ProxyPool.SetPrivateListAnalyzer(std::make_unique<CPrivateListAnalyzer>(&m_ProxyPool));
    // As the pool's own construction leaves it once its analyzer is built:
    // the private lists count as analysed until the flag is cleared.
    m_ProxyPool.SetIsPrivateAnalyzed(true);
    return true;
}

void CBaseServer::ExitEngine() {
    // The listeners' clients are freed before the pool host is uninstalled and Winsock is cleaned
    // up.
    for (CVirtualProxy* listener : CProxyServer::AllListeners()) listener->FreeClientsList(true);
    SetPoolHost(nullptr);
    if (gWinsockStarted) platform::WSACleanup();
    // Cleared so that a repeated ExitEngine, or one after a failed InitEngine, does not call
    // WSACleanup again.
    gWinsockStarted = false;
}

bool CBaseServer::Startup() {
    {
        std::lock_guard lock(mSettingsCS);
        // The stored settings are read and then copied into the chain settings and the filtration
        // manager under one lock, so readers never see the copies disagree.
        mSettings.QueryRegistry();
        mChainSettings = mSettings;
        mFltrMngr = mSettings;
    }
    m_HunterThread.SetSettings(mSettings.getHunterSettings());
    EngineLogs().ChainLogRemoveAllElements();
    return true;
}

bool CBaseServer::ApplySettings(CSettings& settings) {
    bool stored = false;
    {
        std::lock_guard lock(mSettingsCS);
        mSettings = settings;
        // Even when storing fails, mSettings already holds the new values; the result only reports
        // the store.
        stored = mSettings.SetRegistry();
        // The caller sees what is stored now, other programs' saves included.
        settings = mSettings;
    }
    m_HunterThread.SetSettings(mSettings.getHunterSettings());
    return stored;
}

void CBaseServer::ResetStatistics() {
    EngineLogs().ResetFiltrationLog();
}

void CBaseServer::SetAutoConfigSettings() {
    std::lock_guard lock(mSettingsCS);
    mCnfgMngr.SetAutoConfigSettings(mSettings);
}

void CBaseServer::ResetAutoConfigSettings() {
    std::lock_guard lock(mSettingsCS);
    mCnfgMngr.RestoreConfiguration(mSettings.getSysConfig());
}

bool CBaseServer::Shutdown() {
    EngineLogs().ChainLogFreeStoredChains();
    ResetAutoConfigSettings();
    return true;
}

eRequestState CBaseServer::FilterSend(char* data, int& length) {
    return mFltrMngr.FilterRequest(data, length);
}

bool CBaseServer::FilterRecvHead(std::string_view head, CScriptFilterState& state) {
    bool incoming = false;
    {
        std::lock_guard lock(mSettingsCS);
        // Only the enable flag is read under the lock. The filter call below runs outside it, and
        // short-circuiting skips that call entirely when incoming filtration is off.
        incoming = mSettings.getFiltrationSettings()->mInFiltration.getEnable();
    }
    return incoming && mFltrMngr.FilterResponseHead(head, state);
}

void CBaseServer::FilterRecv(char* data, int& length, CScriptFilterState& state, bool last) {
    mFltrMngr.FilterResponse(data, length, state, last);
}

void CBaseServer::SetToolBarIncomingData(int n) {
    // fetch_add returns the value before the add, so n is added again to get the total that
    // includes this call. For example, with 1000 bytes so far and n of 500, fetch_add returns 1000
    // and total becomes 1500.
    const std::uint64_t total = m_nDataReceived.fetch_add(static_cast<std::uint64_t>(n)) + static_cast<std::uint64_t>(n);
    CToolBarNotifier::SendDataIncoming(total);
}

void CBaseServer::SetToolBarOutgoingData(int n) {
    const std::uint64_t total = m_nDataSent.fetch_add(static_cast<std::uint64_t>(n)) + static_cast<std::uint64_t>(n);
    CToolBarNotifier::SendDataOutgoing(total);
}

void CBaseServer::AttachView(platform::HWND view) {
    std::lock_guard lock(mVwCSect);
    mpView = view;
    m_HunterThread.Startup();
}

void CBaseServer::DettachView() {
    std::lock_guard lock(mVwCSect);
    mpView = nullptr;
    m_HunterThread.Shutdown();
}

platform::HWND CBaseServer::GetView() {
    std::lock_guard lock(mVwCSect);
    return mpView;
}

void CBaseServer::LogToolTip(unsigned id) {
    // The loaded text goes to the string overload, which stores it and posts it under mVwCSect.
    LogToolTip(kvres::RelayStrings().LoadString(id));
}

void CBaseServer::LogToolTip(const std::string& text) {
    std::lock_guard lock(mVwCSect);
    m_StrBallonLog = text;
    LogToolTip();
}

void CBaseServer::LogToolTip() {
    std::lock_guard lock(mVwCSect);
    // IsWindow skips handles that no longer name a window. PostMessage queues the message without
    // waiting, so holding the lock here does not block on the view.
    if (mpView && platform::IsWindow(mpView)) platform::PostMessage(mpView, WM_RELAY_BALLOON, 0, 0);
}

std::string CBaseServer::GetBallonText() {
    std::lock_guard lock(mVwCSect);
    return m_StrBallonLog;
}

void CBaseServer::PostToolBarRequest(unsigned code) {
    std::lock_guard lock(mVwCSect);
    if (mpView && platform::IsWindow(mpView)) {
        // The code travels to the view in the message's LPARAM.
        platform::PostMessage(mpView, WM_RELAY_TOOLBAR_REQUEST, 0, static_cast<platform::LPARAM>(code));
    }
}

void CBaseServer::NotifyServerState(unsigned state) {
    // The one post outside mVwCSect: it runs on the util thread, and a post
    // to a window that went meanwhile simply fails.
    const platform::HWND view = GetView();
    if (!view) return;
    // Any state other than SERVER_RUNNING or SERVER_STOPPED posts nothing.
    if (state == SERVER_RUNNING) platform::PostMessage(view, WM_RELAY_SERVER_RUNNING, 0, 0);
    if (state == SERVER_STOPPED) platform::PostMessage(view, WM_RELAY_SERVER_STOPPED, 0, 0);
}

void CBaseServer::CheckServerStop() {
    // The thrown object is a bool, not a std::exception, so only a catch for bool or catch(...)
    // stops the unwinding.
    if (CProxyServer::getStopFlag()) throw false;
}

CSettings CBaseServer::GetSettings() {
    std::lock_guard lock(mSettingsCS);
    // Returns a copy, so the caller can read it after the lock is released.
    return mSettings;
}

CChainSettings CBaseServer::GetChainSettings() {
    std::lock_guard lock(mSettingsCS);
    return mChainSettings;
}

// A null argument reinstalls the built-in gOwnLogs rather than storing null.
void CBaseServer::SetEngineLogs(IEngineLogs* logs) { gLogs.store(logs ? logs : &gOwnLogs); }
// The returned reference is valid only while the installed logs object lives.
IEngineLogs& CBaseServer::EngineLogs() { return *gLogs.load(); }
