/*
 * Runs a small dialog with one edit field for a server name and an Ok button. Ask wraps the whole
 * round trip: it fills in a sample, runs the dialog modally and returns the typed text.
 */
#include "panel/filtration/CAddFltrSrvrDlg.h"

#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "controls/CGifButton.h"
#include "controls/CToolTipCtrlEx.h"
#include "panel/filtration/FiltrationIds.h"
#include "panel/pages/PageLayout.h"
#include "panel/pages/PageText.h"

bool CAddFltrSrvrDlg::Create(wxWindow* parent) {
    return CBaseModalDlg::Create(IDD_ADD_FLTR_SRVR, parent, "Add Server Name", DuSize(170, 70));
}

int CAddFltrSrvrDlg::DefaultButton() const { return IDC_SRVR_OK; }

bool CAddFltrSrvrDlg::OnInitDialog() {
    new wxStaticBox(this, wxID_ANY, "Server Name :", DuPoint(4, 2), DuSize(160, 36));
    // The edit starts with whatever SetServerName stored, which is the sample when the dialog is
    // opened through Ask.
    m_pEdit = new wxTextCtrl(this, IDC_SRVR_NAME, wxString::FromUTF8(m_ServerName), DuPoint(10, 16),
                             DuSize(148, 12));
    auto* ok = new CGifButton(this, IDC_SRVR_OK, DuPoint(110, 42));
    ok->SetImages(kFacesOk.normal, kFacesOk.pushed);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, IDC_SRVR_OK);
    m_pTip = new CToolTipCtrlEx();
    m_pTip->Create(this);
    m_pTip->AddTool(m_pEdit, PageString(1076));
    m_pTip->AddTool(ok, PageString(1051));
    return true;
}

void CAddFltrSrvrDlg::OnOk() {
    // The name is read only here, so closing the dialog any other way leaves m_ServerName as it
    // was.
    m_ServerName = m_pEdit->GetValue().utf8_string();
    if (IsModal()) EndModal(wxID_OK);
    else Hide();
}

std::optional<std::string> CAddFltrSrvrDlg::Ask(CServerHost* host, wxWindow* parent, const std::string& sample) {
    CAddFltrSrvrDlg dialog(host);
    dialog.SetServerName(sample);
    // Closing without Ok, or a failed Create, gives nullopt. Pressing Ok on the unchanged sample
    // returns the sample itself.
    if (!dialog.Create(parent) || dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetServerName();
}
