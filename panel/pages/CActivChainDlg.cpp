/*
 * Builds the chain activity sub-page and feeds the chain log's notices to its model. The page is a
 * white tree inside a titled frame, with a clear picture under it. Once the widgets exist, the
 * model is made over the engine's chain log and attached. On a reset notice the tree is emptied
 * before the model forgets what it showed. Each item notice goes to the model together with the
 * tree sink.
 */
#include "panel/pages/CActivChainDlg.h"

#include <wx/treectrl.h>

#include "controls/CTransparentStatic.h"
#include "panel/main/CPageMakers.h"
#include "panel/pages/PageText.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/EngineMessages.h"

namespace {
// Registers the page's maker under its template id, so a host can make the page from that id
// alone.
const CPageMakers::Registrar kMaker(IDD_ACTIV_CHAIN, [](CServerHost& host) {
    return std::unique_ptr<CBaseDlg>(std::make_unique<CActivChainDlg>(&host));
});
}  // namespace

bool CActivChainDlg::OnInitDialog() {
    BuildFrame("Chain Activity");
    new CTransparentStatic(this, IDC_CHAIN_FRAME, {}, DuPoint(6, 10), DuSize(253, 174));
    new CTransparentStatic(this, IDC_ACTIVITY_TEXT,
                           "This is a listing for all the proxies used while running the program:",
                           DuPoint(8, 13), DuSize(250, 21));
    m_pTree = new wxTreeCtrl(this, IDC_CHAIN_TREE, DuPoint(8, 36), DuSize(250, 128),
                             wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
    m_pTree->SetBackgroundColour(*wxWHITE);
    // The sink is made before the model, because OnNotice uses it as soon as the model exists.
    m_pSink = std::make_unique<CTreeCtrlSink>(*m_pTree);
    AddClearPicture(m_pTree, PageString(1010), PageString(1011));
    // The chain page's colours: every control on white, the page itself
    // showing what lies behind it; the frame and the text paint nothing but
    // their text by their kind.
    for (wxWindow* child : GetChildren()) {
        if (!dynamic_cast<CTransparentStatic*>(child)) child->SetBackgroundColour(*wxWHITE);
    }

    // Until this line there is no model, so OnNotice drops any notice that arrives earlier.
    MakeModel(CBaseServer::m_ChainLog);
    m_pModel->Init();
    return true;
}

void CActivChainDlg::OnNotice(platform::UINT message, platform::WPARAM wParam) {
    if (!m_pModel) return;
    if (message == WM_RELAY_CHAINLOG_RESET) {
        // The tree is emptied before the model clears its marks, so no chain can stay in the tree
        // while it is marked as not shown.
        m_pSink->DeleteAllItems();
        m_pModel->OnReset();
    } else if (message == WM_RELAY_CHAINLOG_ITEM) {
        m_pModel->OnItem(*m_pSink, wParam);
    }
}
