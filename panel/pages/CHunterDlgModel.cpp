/*
 * Drives the hunter worker through the injected Engine references and keeps the page's State: the
 * button look and the log text. Init attaches the page window to the bridge, then either adopts
 * the running hunt's log or resets the bridge. A start checks connectivity unless the source is a
 * local file, discards queued END notices, then starts the worker. Engine notices arrive as OnLog,
 * OnFound and OnEnd; m_bUserStopped drops log notices that arrive late after a user stop. Destroy
 * detaches the window.
 */
#include "panel/pages/CHunterDlgModel.h"

#include <memory>

#include "panel/pages/GeneralPageIds.h"
#include "panel/pages/IProxyPoolOps.h"
#include "panel/pages/IProxyRows.h"
#include "panel/pages/IWorkerControl.h"
#include "panel/pages/PageText.h"
#include "panel/pages/PendingNotices.h"
#include "panel/pages/ProxyPageIds.h"
#include "platform/MessageBox.h"
#include "relay/analyzer/CProxyConfig.h"
#include "relay/engine/CBaseServer.h"
#include "relay/pool/CProxy.h"

CHunterDlgModel::CHunterDlgModel(Engine engine, platform::HWND page)
    : m_Engine(std::move(engine)), m_Page(page) {
    // Empty slots get the system connection test and EngineSourceType.
    if (!m_Engine.connected) m_Engine.connected = IsInternetConnected;
    if (!m_Engine.sourceType) m_Engine.sourceType = EngineSourceType;
}

// Built anew on each call and returned by value.
std::vector<PageTip> CHunterDlgModel::Tips() {
    return {{IDC_HUNTER_LIST, PageString(1139)},
            {IDC_HUNTER_START, PageString(1140)},
            {IDC_HUNTER_SETTINGS, PageString(1141)},
            {IDC_HUNTER_DELETE, PageString(1142)},
            {IDC_HUNTER_LOG, PageString(1143)}};
}

// The engine's settings are shared, so the read takes mSettingsCS.
eUrlSource CHunterDlgModel::EngineSourceType() {
    std::lock_guard lock(CBaseServer::mSettingsCS);
    return CBaseServer::mSettings.getHunterSettings()->GetSourceType();
}

// While running, Start has no disabled face (0), and the settings and delete buttons are disabled.
void CHunterDlgModel::ShowLook(bool running) {
    m_State.runningLook = running;
    m_State.startImage = running ? IDR_STOP : IDR_START;
    m_State.startPushedImage = running ? IDR_STOP_PUSHED : IDR_START_PUSHED;
    m_State.startDisabledImage = running ? 0 : IDR_START_DISABLED;
    m_State.toolsEnabled = !running;
}

// Every appended line ends with CRLF.
void CHunterDlgModel::AppendLog(const std::string& text) { m_State.log += text + "\r\n"; }

void CHunterDlgModel::Init() {
    m_Engine.bridge.AttachWindow(m_Page);
    if (m_Engine.hunter.IsRunning()) {
        ShowLook(true);
        m_State.log = m_Engine.bridge.getLog();
    } else {
        ShowLook(false);
        m_State.log.clear();
        m_Engine.bridge.Reset();
    }
}

void CHunterDlgModel::OnStartStop() {
    if (m_Engine.hunter.IsRunning()) {
        AppendLog("\r\n---User has stopped hunting-----\r\n");
        m_Engine.bridge.setShouldStop(true);
        m_Engine.hunter.Stop();
        // Set after the stop, so the next OnLog arriving while the hunter is idle is ignored.
        m_bUserStopped = true;
        ShowLook(false);
        return;
    }
    m_bUserStopped = false;
    m_State.log.clear();
    m_Engine.bridge.Reset();
    // A local-file source skips the connection test. The log was already cleared, so a refused
    // start leaves an empty log.
    if (m_Engine.sourceType() != eLocalFile && !m_Engine.connected()) {
        platform::MessageBox(platform::HWND(),
                             "No InternetConnection found!\r\nPlease make sure that you are "
                             "connected to the Internet",
                             "Kavelin", platform::MB_OK);
        return;
    }
    m_Engine.bridge.AttachWindow(m_Page);
    // A stale END notice still queued would reach OnEnd, which stops the hunter, ending the new
    // hunt at once.
    DiscardPendingNotices(m_Page, WM_RELAY_PROXYCONFIG_END);
    m_Engine.hunter.Start();
    // The look follows the worker, so a start that did not take leaves the stopped look.
    ShowLook(m_Engine.hunter.IsRunning());
}

void CHunterDlgModel::OnDeleteProxy(IProxyRows& rows) {
    // Every selected row leaves the view, so the loop ends; a row without
    // an address has nothing in the pool to remove.
    for (int row = rows.GetFirstSelected(); row >= 0; row = rows.GetFirstSelected()) {
        // Column 0 holds the address and column 1 the port; the pool entry is matched with an
        // unknown type.
        const std::string address = rows.GetItemText(row, 0);
        const std::string port = rows.GetItemText(row, 1);
        if (!address.empty()) {
            m_Engine.pool.RemoveProxyNow(
                CProxy(address.c_str(), AsciiToInt(port), PROXY_TYPE_UNKNOWN, "unknown"));
        }
        rows.DeleteItem(row);
    }
}

void CHunterDlgModel::OnEnd() {
    m_Engine.hunter.Stop();
    AppendLog("Proxy Hunting Operation Done!.");
    ShowLook(false);
}

void CHunterDlgModel::OnLog() {
    const bool running = m_Engine.hunter.IsRunning();
    // A late line of the hunt the user stopped (the download the stop cut
    // short): the page's stop and end lines stay.
    if (m_bUserStopped && !running) return;
    // Any log notice while the hunter runs clears the flag, so later notices pass again.
    m_bUserStopped = false;
    if (!m_State.runningLook && running) ShowLook(true);
    m_State.log = m_Engine.bridge.getLog();
}

void CHunterDlgModel::OnFound(IListSink& list) { m_Engine.bridge.AddToList(list); }

// Must run before the page window goes, so the bridge stops addressing it.
void CHunterDlgModel::Destroy() { m_Engine.bridge.DetachWindow(); }
