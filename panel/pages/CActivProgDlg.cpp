/*
 * Builds the program activity sub-page and passes the program log's notices to its model. The page
 * is a sortable list with three 120-pixel columns inside a titled frame, with a clear picture
 * under it. The model is attached to the engine's program log. Each item notice wraps the list in
 * a fresh sink for the model.
 */
#include "panel/pages/CActivProgDlg.h"

#include <wx/stattext.h>

#include "controls/CSortList.h"
#include "panel/main/CPageMakers.h"
#include "panel/pages/CListCtrlSink.h"
#include "panel/pages/PageText.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/EngineMessages.h"

namespace {
const CPageMakers::Registrar kMaker(IDD_ACTIV_PROG, [](CServerHost& host) {
    return std::unique_ptr<CBaseDlg>(std::make_unique<CActivProgDlg>(&host));
});
}  // namespace

bool CActivProgDlg::OnInitDialog() {
    BuildFrame("Program Activity");
    new wxStaticText(this, wxID_ANY,
                     "Here, all program activities are kept. Any program's attempt to access the "
                     "Internet is present in this list:",
                     DuPoint(8, 13), DuSize(250, 21));
    m_pList = new CSortList(this, IDC_PROG_LIST, DuPoint(8, 36), DuSize(250, 128));
    AddClearPicture(m_pList, PageString(1014), PageString(1015));

    MakeModel(CBaseServer::m_ProgLog);
    // The columns go in before Init attaches the page to the log. The header is set up only after
    // Init.
    CListCtrlSink sink(*m_pList);
    const char* headings[] = {"Request No.", "Program", "Destination IP"};
    for (int i = 0; i < 3; ++i) sink.InsertColumn(i, headings[i], 120);
    m_pModel->Init();
    m_pList->SetupHeader();
    return true;
}

void CActivProgDlg::OnNotice(platform::UINT message, platform::WPARAM wParam) {
    if (!m_pModel) return;
    if (message == WM_RELAY_PROGLOG_RESET) {
        // The list is emptied before the model forgets which entries it showed, so a reposted
        // entry is added again.
        m_pList->DeleteAllItems();
        m_pModel->OnReset();
    } else if (message == WM_RELAY_PROGLOG_ITEM) {
        // A sink only wraps the list, so one is made for each notice rather than kept.
        CListCtrlSink sink(*m_pList);
        m_pModel->OnItem(sink, wParam);
    }
}
