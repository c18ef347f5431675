/*
 * Builds the wxWidgets hunter page: the list, the log and three image buttons. It creates a
 * CHunterDlgModel wired to the shared hunter worker, the engine's proxy config and the pool
 * operations. Button clicks go to the model, and ShowState copies the model's State onto the
 * widgets.
 */
#include "panel/pages/CHunterDlg.h"

#include "controls/CGifButton.h"
#include "panel/main/CPageMakers.h"
#include "panel/pages/CEnginePoolOps.h"
#include "panel/pages/CEngineWorker.h"
#include "panel/pages/CProxyAnalyzerAdvancedSettings.h"
#include "panel/pages/GeneralPageIds.h"
#include "panel/pages/PageText.h"
#include "panel/pages/ProxyPageIds.h"
#include "relay/engine/CBaseServer.h"
#include "relay/hunter/CHunterThread.h"

namespace {
// Registered during static initialisation under IDD_HUNTER; the factory passes the host's address
// to the page.
const CPageMakers::Registrar kMaker(IDD_HUNTER, [](CServerHost& host) {
    return std::unique_ptr<CBaseDlg>(std::make_unique<CHunterDlg>(&host));
});
}  // namespace

bool CHunterDlg::OnInitDialog() {
    BuildListAndLog(IDC_HUNTER_LIST, IDC_HUNTER_LOG);
    // Skip lets the default handling still run. The count check avoids RefreshItems(0, -1) on an
    // empty list.
    m_pList->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        e.Skip();
        if (m_pList->GetItemCount() > 0) m_pList->RefreshItems(0, m_pList->GetItemCount() - 1);
    });
    m_pDelete = new CGifButton(this, IDC_HUNTER_DELETE, DuPoint(90, 175));
    m_pDelete->SetImages(IDR_DELETE_PROXY, IDR_DELETE_PROXY_PUSHED, IDR_DELETE_PROXY_DISABLED);
    m_pDelete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteProxy(); });
    m_pStart = new CGifButton(this, IDC_HUNTER_START, DuPoint(150, 175));
    m_pStart->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStartStop(); });
    m_pSettings = new CGifButton(this, IDC_HUNTER_SETTINGS, DuPoint(212, 175));
    m_pSettings->SetImages(IDR_HUNTER_SETTINGS, IDR_HUNTER_SETTINGS_PUSHED, IDR_HUNTER_SETTINGS_DISABLED);
    m_pSettings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSettings(); });

    // The two empty function slots are filled by the model's constructor with the system
    // connection test and the engine's source type.
    MakeModel(CHunterDlgModel::Engine{CEngineWorker::Hunter(), CBaseServer::m_HunterThread.getProxyConfig(),
                                      CEnginePoolOps::Instance(), {}, {}});
    AddTips({m_pList, m_pStart, m_pSettings, m_pDelete, m_pLog});

    // The columns exist before the model's Init and before SetupHeader runs.
    CListCtrlSink sink(*m_pList);
    CBaseServer::m_ProxyPool.InsertColumns(sink, false);
    m_pModel->Init();
    m_pList->SetupHeader();
    ShowState();
    return true;
}

void CHunterDlg::ShowState() {
    const auto& state = m_pModel->GetState();
    ShowLog(state.log);
    // A disabled face of 0, which the running look uses, becomes -1 here. Start stays enabled,
    // while delete and settings follow toolsEnabled.
    m_pStart->SetImages(static_cast<int>(state.startImage), static_cast<int>(state.startPushedImage),
                        state.startDisabledImage ? static_cast<int>(state.startDisabledImage) : -1);
    m_pStart->Enable();
    m_pStart->Refresh();
    m_pDelete->Enable(state.toolsEnabled);
    m_pSettings->Enable(state.toolsEnabled);
}

void CHunterDlg::OnDeleteProxy() {
    CListCtrlSink rows(*m_pList);
    m_pModel->OnDeleteProxy(rows);
}

// With no host, nothing opens. Otherwise the settings dialog runs modally as a local object.
void CHunterDlg::OnSettings() {
    CServerHost* host = GetHost();
    if (!host) return;
    CProxyAnalyzerAdvancedSettings dialog(host);
    if (dialog.Create(IDD_HUNTER_SETTINGS, this, {}, wxDefaultSize, wxBORDER_NONE)) dialog.ShowModal();
}
