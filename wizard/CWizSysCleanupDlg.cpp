/*
 * Lays out the system-cleanup page and ties it to CWizSysCleanupModel. Eight trace check boxes are
 * built from kPlaces into mBoxes, keyed by id, and their state moves to or from the model's box
 * table only in InitPage, Store and OnRunNow. The custom-directories box and the list selection
 * reach the model at once, and the list controls are then redrawn from it. Store is bound to the
 * steps toward the browser-cleanup page, and Run Now sweeps with the boxes as they are checked at
 * that moment.
 */
#include "wizard/CWizSysCleanupDlg.h"

#include <array>

#include "wizard/CWizAddDirDlg.h"
#include "wizard/CWizCleaningDlg.h"
#include "wizard/CWizIECleanupDlg.h"
#include "wizard/DialogIds.h"
#include "wizard/PageControls.h"

namespace wizard {
namespace {

using namespace syscleanup;

// Left and right column x of the two-column grid of check boxes.
constexpr int kLeft = 40;
constexpr int kRight = 300;
constexpr int kTop = 124;  // the page body, below the banner

// Rows step 24 pixels from kTop: 124, 148, 172 and 196, with one left and one right box per row.
constexpr std::array kPlaces{
    SBoxPlace{kRecycle, "Empty Recycle Bin.", kLeft, kTop},
    SBoxPlace{kRun, "Clear Run History.", kRight, kTop},
    SBoxPlace{kRecent, "Clear Documents History.", kLeft, kTop + 24},
    SBoxPlace{kLogin, "Clear Last Logon User List.", kRight, kTop + 24},
    SBoxPlace{kFindFile, "Clear Find-Files History.", kLeft, kTop + 48},
    SBoxPlace{kFindComp, "Clear Find Computer History.", kRight, kTop + 48},
    SBoxPlace{kNetwork, "Clear Network Connections History.", kLeft, kTop + 72},
    SBoxPlace{kTelnet, "Clear Telnet History.", kRight, kTop + 72},
};

// The settings group spans 128 pixels from the body top. The custom group starts at kTop + 108 =
// 232 and ends at 374, framing the custom box at 250 and the list from 274 to 334.
constexpr std::array kGroups{
    SGroupPlace{kSettingsGroup, "Clean-up Settings", 24, CWizPage::kBodyTop, 500, 128},
    SGroupPlace{kCustomGroup, "Custom Directories", 24, kTop + 108, 500, 142},
};

constexpr const char* kAddTip = "Add custom directory to clean";

}  // namespace

CWizSysCleanupDlg::CWizSysCleanupDlg(CWizardSession& session, CWizPage& previous)
    : CWizPage(session, &previous, dlg::kSysCleanup, {kBanner, kBack, kNext, kCancel}, kGroups),
      mBoxes(MakeBoxes(this, kPlaces)),
      mCustom(new CPageCheckBox(this, kCustom, "Custom Directories.", wxPoint(kLeft, kTop + 126))),
      mDirectories(this, {kList, kAdd, kEdit, kRemove}, wxPoint(kLeft, kTop + 150), wxSize(300, 60)),
      mRunNow(new CGifButton(this, kRunNow, wxPoint(400, kTop + 150))) {
    Bind(wxEVT_CHECKBOX, &CWizSysCleanupDlg::OnCustom, this, kCustom);
    // Selection changes reach the model, which switches Edit and Remove from them.
    Bind(wxEVT_LISTBOX, &CWizSysCleanupDlg::OnSelection, this, kList);
    mDirectories.BindEditing<CWizAddDirDlg>(
        mModel.Directories(),
        {.add = [this](const std::string& text) { mModel.AddDirectory(text); },
         .edit = [this](std::size_t line, const std::string& text) { mModel.EditDirectory(line, text); },
         .remove = [this](std::size_t line) { mModel.RemoveDirectory(line); }});
    Bind(wxEVT_BUTTON, &CWizSysCleanupDlg::OnRunNow, this, kRunNow);
    BindStoringSteps<CWizIECleanupDlg>([this] { Store(); });
}

void CWizSysCleanupDlg::InitPage() {
    // The same tip is set on both the box and the list.
    mCustom->SetToolTip(kAddTip);
    mDirectories.List().SetToolTip(kAddTip);
    // Resource names of the button's normal face and its hover face.
    mRunNow->SetImages("IDR_RUNNOW", "IDR_RUNNOW_OVER");
    mModel.Load(Session().mSettings);
    ShowBoxes(mBoxes, mModel.Boxes());
    mDirectories.Show(mModel.Directories());
}

void CWizSysCleanupDlg::Store() {
    // The boxes are read into the table first, because the model stores the table, not the check
    // boxes.
    ReadBoxes(mBoxes, mModel.Boxes());
    mModel.Store(Session().mSettings);
}

void CWizSysCleanupDlg::OnCustom(wxCommandEvent&) {
    mModel.SetCustomBox(mCustom->GetValue());
    mDirectories.Show(mModel.Directories());
}

void CWizSysCleanupDlg::OnSelection(wxCommandEvent&) {
    // Only whether a line is selected reaches the model, not which line.
    mModel.SelectionChanged(mDirectories.Selection().has_value());
    mDirectories.Show(mModel.Directories());
}

// Reads the boxes only; nothing is stored.
void CWizSysCleanupDlg::OnRunNow(wxCommandEvent&) {
    // Reading first makes the sweep use the boxes as they are checked now, including changes made
    // since the page was shown.
    ReadBoxes(mBoxes, mModel.Boxes());
    // The progress window is passed as the status the sweep reports to, and it stays up while the
    // model runs with the session's sweeper.
    CWizCleaningDlg::ShowWhile(this, [this](ICleaningStatus& status) { mModel.RunNow(Session().mTraceSweeper, status); });
}

}  // namespace wizard
