/*
 * Drives the analyzer from its page. Init attaches the page to the config's bridge and reflects
 * whether the worker is running. OnStartStop either stops a run, or checks the connection, stores
 * the time-out and starts a new run. The bridge's end, log and found notices then update the
 * state. The log shown is the ended run's log followed by whatever the bridge holds now.
 */
#include "panel/pages/CAnalyzerDlgModel.h"

#include "panel/pages/GeneralPageIds.h"
#include "panel/pages/IWorkerControl.h"
#include "panel/pages/PageText.h"
#include "panel/pages/PendingNotices.h"
#include "panel/pages/ProxyPageIds.h"
#include "platform/MessageBox.h"
#include "relay/analyzer/CAnalyzerConfig.h"

CAnalyzerDlgModel::CAnalyzerDlgModel(IWorkerControl& analyzer, CAnalyzerConfig& config,
                                     platform::HWND page, std::function<bool()> connected)
    : m_Analyzer(analyzer),
      m_Config(config),
      m_Page(page),
      m_Connected(connected ? std::move(connected) : std::function<bool()>(IsInternetConnected)) {}

std::vector<PageTip> CAnalyzerDlgModel::Tips() {
    return {{IDC_PROXY_LIST, PageString(1101)},
            {IDC_ANALYZER_LOG, PageString(1102)},
            {IDC_ANALYZER_START, PageString(1103)},
            {IDC_ANALYZER_TIMEOUT, PageString(1104)}};
}

void CAnalyzerDlgModel::Init() {
    // Every Init resets the time-out field to 5000, whether or not the analyzer is running.
    m_State.timeOut = "5000";
    m_Config.GetProxyConfig().AttachWindow(m_Page);
    if (m_Analyzer.IsRunning()) {
        m_State.image = IDR_STOP;
        m_State.log = m_Config.GetProxyConfig().getLog();
    } else {
        m_State.image = IDR_START;
        m_State.log.clear();
        // When the analyzer is not running, the page opens with an empty log and the bridge is
        // reset.
        m_Config.GetProxyConfig().Reset();
    }
}

void CAnalyzerDlgModel::OnStartStop() {
    CProxyConfig& bridge = m_Config.GetProxyConfig();
    if (m_Analyzer.IsRunning()) {
        // The bridge is told to stop before the worker is stopped.
        bridge.setShouldStop(true);
        m_Analyzer.Stop();
        return;
    }
    // The bridge is reset and the ended run's log forgotten even when the connection test that
    // follows fails.
    bridge.Reset();
    m_EndedRunLog.clear();
    if (!m_Connected()) {
        platform::MessageBox(platform::HWND(),
                             "No Internet Connection found!\r\nPlease make sure that you are "
                             "connected to the Internet",
                             "Kavelin", platform::MB_OK);
        return;
    }
    // The field then shows the value setTimeOut returns for the parsed text, which may differ from
    // what was typed.
    m_State.timeOut = DecimalText(m_Config.setTimeOut(AsciiToInt(m_State.timeOut)));
    bridge.AttachWindow(m_Page);
    // Any end notice still queued from an earlier run is discarded, so it cannot end the run about
    // to start.
    DiscardPendingNotices(m_Page, WM_RELAY_PROXYCONFIG_END);
    m_State.log = "Start Analyzing";
    m_Analyzer.Start();
    m_State.image = IDR_STOP;
}

void CAnalyzerDlgModel::OnEnd() {
    m_Analyzer.Stop();
    m_State.image = IDR_START;
    // The reset empties the bridge's log while the run still adds its last
    // line: the page keeps what the run logged and shows the rest after it.
    m_EndedRunLog = m_Config.GetProxyConfig().getLog();
    m_Analyzer.Reset();
    m_State.log = m_EndedRunLog;
}

// Example: an ended-run log "A" and a bridge log "B" show "AB".
void CAnalyzerDlgModel::OnLog() { m_State.log = m_EndedRunLog + m_Config.GetProxyConfig().getLog(); }

void CAnalyzerDlgModel::OnFound(IListSink& list) { m_Config.GetProxyConfig().AddToList(list); }

void CAnalyzerDlgModel::Destroy() { m_Config.GetProxyConfig().DetachWindow(); }
