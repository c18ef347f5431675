/*
 * Builds the proxy page: a chain box, two radio choices, the listener-port field, the update-list
 * controls and the Advanced and How buttons, all in three group boxes. Every control handler
 * passes its change to CWizProxyModel and then calls ShowModel. ShowModel copies the model's
 * checked and enabled states back onto the controls, so the rules that tie the controls together
 * live in the model. Next and Back both go through Store, which parses the port. A refused port
 * keeps the page open on Next. The advanced dialog edits the chain flag, which returns through
 * TakeChainFlag.
 */
#include "wizard/CWizProxyDlg.h"

#include <array>
#include <string>

#include <wx/stattext.h>

#include "wizard/CWizAdvProxyDlg.h"
#include "wizard/CWizHowDlg.h"
#include "wizard/CWizSysCleanupDlg.h"
#include "wizard/DialogIds.h"
#include "wizard/PageControls.h"

namespace wizard {

using namespace proxy;

namespace {
constexpr std::array kGroups{
    SGroupPlace{kChainGroup, "Proxy Chain Settings", 24, CWizPage::kBodyTop, 500, 126},
    SGroupPlace{kBasicGroup, "Basic Settings", 24, CWizPage::kBodyTop + 132, 500, 62},
    SGroupPlace{kUpdateGroup, "Proxy List Update", 24, CWizPage::kBodyTop + 200, 500, 84},
};
}  // namespace

// mOneProxy carries wxRB_GROUP, so it starts the radio group that mMultipleProxies joins.
CWizProxyDlg::CWizProxyDlg(CWizardSession& session, CWizPage& previous)
    : CWizPage(session, &previous, dlg::kProxy, {kBanner, kBack, kNext, kCancel}, kGroups),
      mChain(new CPageCheckBox(this, kChain, "Connect through proxy chain", wxPoint(40, kBodyTop + 22))),
      mPort(new wxTextCtrl(this, kPort, wxString(), wxPoint(180, kBodyTop + 152), wxSize(80, -1))),
      mOneProxy(new CPageRadioButton(this, kOneProxy, "Use one proxy", wxPoint(60, kBodyTop + 48), wxDefaultSize,
                                  wxRB_GROUP)),
      mMultipleProxies(new CPageRadioButton(this, kMultipleProxies, "Use muliple proxies", wxPoint(60, kBodyTop + 72))),
      mUpdateEvery(new CPageCheckBox(this, kUpdateEvery, "Update proxy list every :", wxPoint(40, kBodyTop + 222))),
      mInterval(new wxChoice(this, kInterval, wxPoint(240, kBodyTop + 216), wxSize(110, -1))),
      mUpdateAtStartup(new CPageCheckBox(this, kUpdateAtStartup, "Update proxy list at application startup.",
                                      wxPoint(40, kBodyTop + 256))),
      mAdvanced(new CGifButton(this, kAdvanced, wxPoint(400, kBodyTop + 38))),
      mHow(new CGifButton(this, kHow, wxPoint(400, kBodyTop + 70))) {
    new wxStaticText(this, wxID_ANY, "(To increase the number of proxies in the proxy chain)",
                     wxPoint(80, kBodyTop + 98));
    new wxStaticText(this, wxID_ANY, "Proxy Server Port :", wxPoint(40, kBodyTop + 158));
    new wxStaticText(this, wxID_ANY, "(Requires server restart)", wxPoint(270, kBodyTop + 158));
    // Eight intervals are appended. InitPage selects the first one, "1 Hour".
    for (const char* interval : {"1 Hour", "3 Hours", "6 Hours", "12 Hours", "1 Day", "2 Days", "3 Days", "1 Week"}) {
        mInterval->Append(interval);
    }
    // Clearing the chain box calls SetChainBox(false), which disables the port, the radios, the
    // update controls and How. ShowModel then redraws all of them.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { mModel.SetChainBox(mChain->GetValue()); ShowModel(); }, kChain);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { mModel.ChooseOneProxy(); ShowModel(); }, kOneProxy);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { mModel.ChooseMultipleProxies(); ShowModel(); },
         kMultipleProxies);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { mModel.SetUpdateEvery(mUpdateEvery->GetValue()); ShowModel(); },
         kUpdateEvery);
    Bind(wxEVT_CHECKBOX,
         [this](wxCommandEvent&) { mModel.SetUpdateAtStartup(mUpdateAtStartup->GetValue()); ShowModel(); },
         kUpdateAtStartup);
    Bind(wxEVT_BUTTON, &CWizProxyDlg::OnAdvanced, this, kAdvanced);
    Bind(wxEVT_BUTTON, &CWizProxyDlg::OnHow, this, kHow);
    // Next opens the system-cleanup page only when Store returns true. Back runs Store whatever it
    // returns.
    BindCheckedStoringSteps<CWizSysCleanupDlg>([this] { return Store(); });
}

// The radio and the interval are reset before Load, and ShowModel runs last, so the enabled states
// come from the model. The chain box shows the model's starting value, not anything loaded.
void CWizProxyDlg::InitPage() {
    mHow->SetImages("IDR_HOW", "IDR_HOW_OVER");
    mOneProxy->SetValue(true);
    mInterval->SetSelection(0);
    mModel.Load(Session().mSettings);
    // The port is an unsigned number formatted as decimal text.
    mPort->SetValue(std::to_string(mModel.Port()));
    ShowModel();
}

// The radios are only enabled or disabled here; their values are left as the user set them.
void CWizProxyDlg::ShowModel() {
    const CWizProxyModel::SEnabled& on = mModel.Enabled();
    mChain->SetValue(mModel.ChainBox());
    mPort->Enable(on.port);
    mOneProxy->Enable(on.radios);
    mMultipleProxies->Enable(on.radios);
    mUpdateEvery->SetValue(mModel.UpdateEvery());
    mUpdateEvery->Enable(on.updateEvery);
    mInterval->Enable(on.interval);
    mUpdateAtStartup->SetValue(mModel.UpdateAtStartup());
    mUpdateAtStartup->Enable(on.updateAtStartup);
    SetFaces(*mAdvanced, "IDR_ADVANCED", on.advanced);
    mHow->Enable(on.how);
}

// The field's text is passed as UTF-8. The model parses it and, if the text is refused, writes the
// last accepted port.
bool CWizProxyDlg::Store() { return mModel.Store(Session().mSettings, mPort->GetValue().utf8_string()); }

// The dialog starts from the current chain flag. On any result other than wxID_OK the model is
// left unchanged.
void CWizProxyDlg::OnAdvanced(wxCommandEvent&) {
    CWizAdvProxyDlg advanced(this, Session().mSettings, mModel.ChainFlag());
    if (advanced.ShowModal() == wxID_OK) {
        mModel.TakeChainFlag(advanced.ChainFlag());
        ShowModel();
    }
}

// The help dialog is modal, and its result is ignored.
void CWizProxyDlg::OnHow(wxCommandEvent&) {
    CWizHowDlg how(this);
    how.ShowModal();
}

}  // namespace wizard
