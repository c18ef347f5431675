/*
 * Builds the protection page: six check boxes placed from kPlaces inside the two group boxes of
 * kGroups, plus a fake-address text field. InitPage loads the model from the session's settings
 * and shows its box states. Store reads the boxes back into the model and writes the model into
 * the settings. Next runs Store and then opens the stop-list page; Back runs Store and then lets
 * the base page end.
 */
#include "wizard/CWizProtectionDlg.h"

#include <array>

#include "wizard/CWizStopListDlg.h"
#include "wizard/DialogIds.h"
#include "wizard/PageControls.h"

namespace wizard {
namespace {

using namespace protection;

constexpr int kLeft = 40;
// Same value as CWizPage::kBodyTop, so every place below is measured from the top of the page
// body.
constexpr int kTop = 100;  // the page body, below the banner

// Each place is offset from kLeft and kTop. For example, "OS Shielding" shares the first row with
// "Browser Shielding" but is 240 pixels to the right.
constexpr std::array kPlaces{
    SBoxPlace{kBrowserShielding, "Browser Shielding", kLeft, kTop + 22},
    SBoxPlace{kOsShielding, "OS Shielding", kLeft + 240, kTop + 22},
    SBoxPlace{kReferrer, "Referrer Blocking.", kLeft, kTop + 46},
    SBoxPlace{kIpMasking, "IP Masking : Fake IP", kLeft, kTop + 70},
    SBoxPlace{kAllCookies, "Disable all Cookies.", kLeft, kTop + 126},
    SBoxPlace{kUnsafeCookies, "Disable Unsafe Cookies.", kLeft + 240, kTop + 126},
};

constexpr std::array kGroups{
    SGroupPlace{kProtectionGroup, "Protection", 24, kTop, 500, 100},
    SGroupPlace{kDisableGroup, "Disable", 24, kTop + 104, 500, 54},
};

}  // namespace

CWizProtectionDlg::CWizProtectionDlg(CWizardSession& session, CWizPage& previous)
    : CWizPage(session, &previous, dlg::kProtection, {kBanner, kBack, kNext, kCancel}, kGroups),
      mBoxes(MakeBoxes(this, kPlaces)),
      mFakeIp(new wxTextCtrl(this, kFakeIp, wxString(), wxPoint(kLeft + 200, kTop + 68), wxSize(140, -1))) {
    // The fake address is not offered; its box only switches the field.
    mBoxes[kIpMasking]->Hide();
    // The field is both hidden and disabled, and it starts disabled even if the masking box is
    // later checked.
    mFakeIp->Hide();
    mFakeIp->Disable();
    // The enabled state of the field follows the masking box's value on every change of that box.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { mFakeIp->Enable(mBoxes[kIpMasking]->GetValue()); }, kIpMasking);
    BindStoringSteps<CWizStopListDlg>([this] { Store(); });
}

void CWizProtectionDlg::InitPage() {
    mModel.Load(Session().mSettings);
    ShowBoxes(mBoxes, mModel.Boxes());
}

void CWizProtectionDlg::Store() {
    ReadBoxes(mBoxes, mModel.Boxes());
    mModel.Store(Session().mSettings);
}

}  // namespace wizard
